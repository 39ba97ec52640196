// The pass in its two shapes: a narrow one sorts what the store lets through, a wide one walks the
// index; both hand the records over in the index's order.
#include "reportstesting.h"

namespace votrana::test {
namespace {

using namespace VoterField;

QStringList Codes(const RecordingOutput &out) {
    QStringList codes;
    for (const auto &w : out.written)
        codes << w.record.codigo;
    return codes;
}

TEST_F(ReportsTest, NarrowPassKeepsTheOrderOfTheIndexWalk) {
    std::vector<Fields> voters = {
        Voter("1", "Érica", {{Bairro, "Centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ZÉ"}}),
        Voter("2", "erica", {{Bairro, "CENTRO"}, {Zona, "1"}, {Secao, "9"}}),
        Voter("3", "Ana", {{Bairro, "Vila Nova"}, {Zona, "1"}}),
        Voter("4", "ÁLVARO", {{Bairro, "centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ana"}}),
        Voter("5", "Bruno", {{Bairro, "Centro Sul"}, {NomeLid, "Ze"}}),
        Voter("6", "", {{Bairro, "Centro"}, {Zona, "1"}, {Secao, "9"}}),
        Voter("7", "Érica", {{Bairro, "Centro"}, {Zona, "2"}, {Secao, "10"}, {NomeLid, "ZÉ"}}),
        Voter("8", "Caio", {{Bairro, "Jardim Centro"}, {Zona, "1"}}),
        {{Codigo, "9"}, {Bairro, "Centro"}}, // no name, zone or leader at all
        Voter("10", "álvaro", {{Bairro, "Centro"}, {Zona, "10"}, {NomeLid, "Ana"}}),
    };
    AddVoters(*s, voters);
    for (const char *order : {"Nome", "Zona+Seção+Distrito", "Liderança", "Bairro", "Zona"}) {
        SCOPED_TRACE(order);
        ReportCriteria wide;
        wide.allRecords = true;
        wide.order = QString::fromUtf8(order);
        RecordingOutput all;
        ASSERT_EQ(run(all, wide).status, ReportOutcome::Done);
        ASSERT_EQ(all.written.size(), voters.size());
        ReportCriteria narrow;
        narrow.bairro = "CENTRO";
        narrow.order = wide.order;
        RecordingOutput some;
        ASSERT_EQ(run(some, narrow).status, ReportOutcome::Done);
        const QStringList picked = Codes(some);
        EXPECT_EQ(picked.size(), 8) << picked.join(u' ').toStdString(); // not Vila Nova, Jardim Centro
        QStringList expected;
        for (const QString &code : Codes(all))
            if (picked.contains(code))
                expected << code;
        EXPECT_EQ(picked, expected);
    }
}

} // namespace
} // namespace votrana::test
