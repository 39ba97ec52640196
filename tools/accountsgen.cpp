/*
 * Fills the accounts area of the file store at root with n generated payables and receivables, the
 * same for a given seed and today. New codes continue after the last code in code order. Rows come
 * in series: each series draws one kind, amount, parties, payment form and first due date, and
 * each row is one instalment of it. Settle draws each instalment's position, payment date and
 * charges as of today. bulkAdd calls the lambda once per row until it returns false, and the
 * values must be appended in the order of the fields list.
 */
#include "generator.h"

#include "accountdates.h"
#include "accountentry.h"
#include "fields.h"
#include "store.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace votrana {
namespace {

// What a campaign office pays or receives (short enough for the instalment text to follow it
// within the 30 characters of a description), the usual range of one instalment in reais and
// the other party it is usually settled with.
struct Kind {
    const char *description;
    // Reais, not cents. GenerateAccounts multiplies both by 100 and draws a whole-cent amount
    // between them, both ends included.
    int low, high;
    const char *party;
};

const Kind kPayables[] = {
    {"Aluguel comitê", 1800, 4500, "IMOBILIÁRIA LIMA"},
    {"Aluguel sala bairro", 700, 1600, "IMOBILIÁRIA CENTRAL"},
    {"Energia elétrica", 180, 950, "CIA DE ENERGIA"},
    {"Água e esgoto", 60, 320, "SANEAMENTO MUNICIPAL"},
    {"Telefone e internet", 120, 480, "TELEFÔNICA"},
    {"Gráfica santinhos", 900, 8500, "GRÁFICA SÃO JOSÉ"},
    {"Gráfica adesivos", 400, 3800, "GRÁFICA PAULISTA"},
    {"Faixas e banners", 250, 2400, "COMUNICAÇÃO VISUAL"},
    {"Combustível som", 150, 1200, "POSTO CENTRAL"},
    {"Combustível frota", 200, 1800, "AUTO POSTO BRASIL"},
    {"Carro de som", 1200, 3500, "AUTO SOM BRASIL"},
    {"Material escritório", 80, 900, "PAPELARIA ALVES"},
    {"Alimentação equipe", 150, 1400, "RESTAURANTE DA PRAÇA"},
    {"Coordenação", 2500, 6000, "COORDENAÇÃO"},
    {"Cabos eleitorais", 600, 4200, "EQUIPE DE RUA"},
    {"Impulsionamento", 300, 5000, "AGÊNCIA DIGITAL"},
    {"Contador", 600, 1800, "ESCRITÓRIO CONTÁBIL"},
    {"Som e palco comício", 1500, 9000, "PALCO E LUZ EVENTOS"},
};

const Kind kReceivables[] = {
    {"Doação eleitor", 50, 3000, nullptr},
    {"Doação de campanha", 100, 5000, nullptr},
    {"Mensalidade filiado", 30, 400, nullptr},
    {"Repasse do partido", 5000, 40000, "DIRETÓRIO ESTADUAL"},
    {"Fundo partidário", 8000, 60000, "DIRETÓRIO NACIONAL"},
    {"Jantar de adesão", 80, 600, nullptr},
    {"Venda de camisetas", 40, 900, nullptr},
    {"Rifa beneficente", 20, 300, nullptr},
};

const char *kDonorFirst[] = {"ANA",    "MARIA", "JOSÉ",    "JOÃO",     "ANTÔNIO",
                             "CARLOS", "PAULO", "LUCIANA", "FERNANDA", "SEBASTIÃO",
                             "CÉLIA",  "MÁRIO", "TÂNIA"};
const char *kDonorLast[] = {"SILVA",  "SANTOS",    "OLIVEIRA", "SOUZA",   "LIMA",    "COSTA",
                            "ARAÚJO", "GONÇALVES", "BRANDÃO",  "RIBEIRO", "ALMEIDA", "CONCEIÇÃO"};
const char *kOrigins[] = {"COMITÊ", "CAMPANHA", "PARTIDO", "GABINETE"};
const char *kPayForms[] = {"Dinheiro", "Cheque", "Boleto", "Pix", "Depósito", "Cartão"};
const char *kNotes[] = {"Nota fiscal entregue", "Pago no caixa do comitê", "Aguardando recibo",
                        "Conferido pelo contador", "Ver contrato na pasta"};
const char *kStreets[] = {"RUA DAS FLORES", "AVENIDA BRASIL", "RUA TIRADENTES",
                          "RUA XV DE NOVEMBRO", "AVENIDA GETÚLIO VARGAS"};

template <size_t N> const char *pickOne(QRandomGenerator &r, const char *(&list)[N]) {
    return list[r.bounded(quint32(N))];
}

// How many instalments a new account is split into: mostly one, some a few, some a year's worth.
int SeriesLength(QRandomGenerator &r) {
    // Out of 100 draws, 45 give one instalment, 20 give 2 or 3, 20 give 4 to 6, 11 give 10 to 12,
    // and 4 give 24.
    const quint32 p = r.bounded(100);
    if (p < 45)
        return 1;
    if (p < 65)
        return 2 + int(r.bounded(2));
    if (p < 85)
        return 4 + int(r.bounded(3));
    if (p < 96)
        return 10 + int(r.bounded(3));
    return 24;
}

// One instalment's position, payment date and fines, as they would stand on `today`.
struct Settlement {
    QString posicao;
    QDate paid;
    Cents fine, interest, discount;
};

Settlement Settle(QRandomGenerator &r, const QDate &due, const QDate &today, Cents amount,
                  bool cancelled) {
    Settlement s;
    // A cancelled instalment carries only position "C", with no payment date and no charges. It
    // also makes no random draw.
    if (cancelled) {
        s.posicao = QStringLiteral("C");
        return s;
    }
    const quint32 p = r.bounded(100);
    // Due ones are mostly paid, a few are late; coming ones are now and then paid ahead.
    const bool paid = due <= today ? p < 86 : p < 6;
    if (!paid) {
        s.posicao = QStringLiteral("NP");
        return s;
    }
    s.posicao = QStringLiteral("PG");
    // In 18 of 100 payments the date falls 1 to 39 days after the due date. Otherwise it falls 0
    // to 4 days before it.
    const int late = r.bounded(100) < 18 ? int(r.bounded(1, 40)) : -int(r.bounded(0, 5));
    // Capped at today, so a late payment on a recent due date never lands in the future.
    s.paid = std::min(due.addDays(late), today);
    const qint64 daysLate = std::max<qint64>(0, due.daysTo(s.paid));
    // For example, paying 10 days late gives a 2% fine plus 10 × 0.033% = 0.33% interest on the
    // amount. Paying on time or early gives a 5% discount in 10 of 100 cases instead.
    if (daysLate > 0) {
        s.fine = amount.atRate(0.02);
        s.interest = amount.atRate(0.00033 * double(daysLate));
    } else if (r.bounded(100) < 10) {
        s.discount = amount.atRate(0.05);
    }
    return s;
}

QVariant Money(Cents v) {
    // Zero becomes a null value, so the field is stored empty rather than as 0.
    return v == Cents(0) ? QVariant() : AmountToStored(v);
}

} // namespace

void GenerateAccounts(const HostRoot &root, qint64 n, quint32 seed, QDate today) {
    if (!today.isValid())
        today = QDate::currentDate();
    QRandomGenerator rnd(seed);
    auto store = OpenFileStore(root);
    qint64 code = 0;
    {
        // With the table sorted by code, the last record holds the highest code. On an empty
        // table, code stays 0 and the first row gets 1.
        auto accounts = store->open(Area::Accounts);
        accounts->setIndex(AccountIndex::ByCode);
        if (accounts->recordCount() > 0) {
            accounts->moveLast();
            code = qint64(accounts->number(AccountField::CodCont));
        }
    }
    using namespace AccountField;
    // Each row appends one value per name here, in this order. So Obs receives the document number
    // and Extras the fine plus interest. Obs2 gets an occasional note, X1, X2 and X4 get the fine,
    // interest and discount, and X3 is always null.
    const QStringList fields = {CodCont, Tipo,  DataPag1, DataPag2, Tc,      Fp,     Obs,
                                Desc,    Valor, Posicao,  Origem,   Dest,    Extras, Obs2,
                                X1,      X2,    X3,       X4,       Endereco};

    // The series being written: one account as the entry panel stores it.
    qint64 written = 0, document = 1000;
    // Both start at 0, so the first call begins a series.
    int length = 0, index = 0;
    const Kind *kind = nullptr;
    bool receivable = false, cancelled = false, numbered = false;
    QDate first;
    Cents amount;
    QString tc, fp, party, origin, address;
    store->bulkAdd(Area::Accounts, fields, [&](QVariantList &row) {
        if (written >= n)
            return false;
        if (index == length) {
            // A new account first due within the last two years or the coming half year, so that
            // with the long series the instalments spread over about four years around today.
            index = 0;
            // Capped by the rows still to write, so exactly n rows are written and the last
            // series' descriptions count only the instalments actually written.
            length = int(std::min<qint64>(SeriesLength(rnd), n - written));
            receivable = rnd.bounded(100) < 40;
            kind = receivable ? &kReceivables[rnd.bounded(quint32(std::size(kReceivables)))]
                              : &kPayables[rnd.bounded(quint32(std::size(kPayables)))];
            // bounded(910) gives 0 to 909 days. Subtracting it from today + 180 puts the first due
            // date between 729 days before today and 180 days after it.
            first = today.addDays(-int(rnd.bounded(365 * 2 + 180)) + 180);
            amount = Cents(qint64(rnd.bounded(kind->low * 100, kind->high * 100 + 1)));
            cancelled = rnd.bounded(100) < 4;
            numbered = rnd.bounded(100) < 70;
            tc = rnd.bounded(100) < 80 ? QStringLiteral("T") : QStringLiteral("P");
            // Keeps the first three letters in upper case, e.g. "Depósito" becomes "DEP".
            fp = QString::fromUtf8(pickOne(rnd, kPayForms)).left(3).toUpper();
            // The 20-character cut applies only to a drawn donor name.
            party = kind->party ? QString::fromUtf8(kind->party)
                                : (QString::fromUtf8(pickOne(rnd, kDonorFirst)) + u' ' +
                                   QString::fromUtf8(pickOne(rnd, kDonorLast)))
                                      .left(20);
            origin = QString::fromUtf8(pickOne(rnd, kOrigins));
            address = QString::fromUtf8(kind->description).startsWith(QStringLiteral("Aluguel"))
                          ? QStringLiteral("%1, %2")
                                .arg(QString::fromUtf8(pickOne(rnd, kStreets)))
                                .arg(rnd.bounded(1, 2000))
                          : QString();
            // Document numbers jump by 1 to 39 between series, then rise by one per numbered
            // instalment.
            document += rnd.bounded(1, 40);
        }
        ++index;
        const QDate due = InstalmentDate(first, index - 1);
        const Settlement s = Settle(rnd, due, today, amount, cancelled);
        const Cents fines = s.fine + s.interest;
        // Every draw, including the note's draw inside this expression, comes from the one seeded
        // generator. Adding, removing or reordering a draw therefore changes every later value
        // generated for the same seed.
        row << ++code << (receivable ? QStringLiteral("R") : QStringLiteral("P")) << due
            << (s.paid.isValid() ? QVariant(s.paid) : QVariant()) << tc << fp
            << (numbered ? QVariant(QString::number(++document)) : QVariant())
            << InstalmentDescription(QString::fromUtf8(kind->description), index, length, true)
            << AmountToStored(amount) << s.posicao << origin << party << Money(fines)
            << (rnd.bounded(100) < 7 ? QVariant(QString::fromUtf8(pickOne(rnd, kNotes)))
                                     : QVariant())
            << Money(s.fine) << Money(s.interest) << QVariant() << Money(s.discount)
            << (address.isEmpty() ? QVariant() : QVariant(address));
        ++written;
        return true;
    });
}

} // namespace votrana
