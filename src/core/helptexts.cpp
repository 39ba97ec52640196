/*
 * Parses, loads and writes the numbered help file dados5.mdb. In it each text begins with '#' and
 * a four-character number and runs up to the next '#'. Line breaks in the file are dropped, and a
 * CR LF is put back after every period. DefaultHelpFile writes texts in the same form, ending with
 * a bare '#' so that the last text gets stored.
 */
#include "helptexts.h"
#include "textfile.h"

namespace votrana {

// slot starts at 0, so any text before the first '#' lands in slot 0.
HelpTexts ParseHelpTexts(const QString &fileText) {
    HelpTexts out;
    QString current;
    int slot = 0;
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        const QChar c = fileText.at(i);
        // CR and LF are dropped everywhere, so a text's own line breaks come only from the periods
        // handled below.
        if (c == u'\r' || c == u'\n')
            continue;
        // A '#' closes the text read so far into its slot and reads the next number. For
        // "#0002Ola. Fim#" the final '#' stores "Ola.\r\n Fim" in slot 2. Text after the last '#'
        // is never stored.
        if (c == u'#') {
            // Numbers above 200, and the -1 of an unreadable number, drop their text silently.
            if (slot >= 0 && slot < kHelpSlots)
                out[size_t(slot)] = current;
            current.clear();
            // The four characters are taken before CR/LF filtering. For the bare closing "#\r\n"
            // this reads "\r\n", which trims to empty, so toInt fails.
            const QString number = fileText.mid(i + 1, 4);
            bool ok = false;
            slot = number.trimmed().toInt(&ok);
            if (!ok)
                slot = -1; // an unreadable number stores nothing
            // Skips the four number characters; the loop's ++i then lands on the text's first
            // character.
            i += 4;
            continue;
        }
        current += c;
        if (c == u'.')
            current += QStringLiteral("\r\n");
    }
    return out;
}

HelpTexts LoadHelpTexts(const HostRoot &root) {
    // A file that cannot be read yields empty text, so every slot stays empty.
    return ParseHelpTexts(
        ReadTextFile(root.data(QStringLiteral("dados5.mdb"))).value_or(QString()));
}

QString DefaultHelpFile() {
    // Each row is a four-digit slot number and its text, in UTF-8. Unlisted numbers, such as 11,
    // 12 and those above 40, parse to empty slots.
    static const char *texts[][2] = {
        {"0001",
         "Bem-vindo ao Votrana. Clique na seta para conhecer cada parte do sistema. "
         "Comece pelo Cadastro de Eleitores, onde ficam todas as fichas dos seus eleitores."},
        {"0002",
         "Em Relatórios você escolhe as fichas por bairro, zona, liderança, idade ou "
         "aniversário e imprime etiquetas, listagens, o relatório geral ou a lista de e-mails."},
        {"0003", "A Agenda do Candidato guarda uma página por dia com os horários de atendimento. "
                 "Cada gravação fica guardada e pode ser consultada depois."},
        {"0004", "Em Contas a Pagar você lança as despesas da campanha em parcelas, consulta por "
                 "período e imprime a listagem com os totais."},
        {"0005", "Em Contas a Receber você controla as doações e valores a receber da campanha, "
                 "com as mesmas consultas das contas a pagar."},
        {"0006", "A Estatística conta os eleitores por bairro, zona, seção, liderança, sexo ou "
                 "idade e mostra a tabela e o gráfico com as porcentagens."},
        {"0007", "Em Configurações do Sistema ficam os textos padrões das fichas, os bairros, a "
                 "cidade, as senhas, a tela de fundo e a cópia em pendrive."},
        {"0008",
         "Nestes botões você muda a tela de fundo, ativa esta ajuda, fala com o suporte e "
         "sai do sistema. Use sempre Saida geral para sair, assim a cópia de segurança é feita."},
        {"0009", "Fim do passeio. Clique na seta quando quiser ver de novo."},
        {"0010", "Instale a base de CEP da sua região clicando neste quadro. Com ela o endereço, "
                 "o bairro e a cidade são preenchidos ao digitar o CEP."},
        {"0013", "Código da ficha. Ele é criado pelo sistema ao incluir; não é preciso digitar."},
        {"0014", "Liderança política à qual o eleitor pertence. Ao clicar aparece a lista das "
                 "lideranças já cadastradas com o número de fichas de cada uma."},
        {"0015", "Digite o nome completo do eleitor e tecle Enter para ir ao próximo campo. Para "
                 "procurar, digite o começo do nome e clique em Consultar."},
        {"0016", "Endereço: rua, vírgula e número. Digite um ponto de interrogação no final para "
                 "procurar o CEP pela rua."},
        {"0017", "Bairro. Digite parte do nome e tecle Enter: o sistema completa com o bairro da "
                 "lista."},
        {"0018", "CEP. Digite os oito números; se a base de CEP estiver instalada o endereço é "
                 "preenchido sozinho."},
        {"0019", "Cidade e estado. Deixe em branco e tecle Enter para usar a cidade padrão."},
        {"0020", "Telefones do eleitor. Clique duas vezes para discar."},
        {"0021", "Sexo. Digite M ou F e tecle Enter."},
        {"0022", "Estado civil. Digite S, C, V ou D e tecle Enter."},
        {"0023", "Data de nascimento. Digite só os números, por exemplo 12051970, e tecle Enter: "
                 "a idade aparece ao lado."},
        {"0024", "Profissão do eleitor."},
        {"0025", "Local de votação do eleitor."},
        {"0026", "Cidade onde o eleitor nasceu."},
        {"0027", "Zona eleitoral."},
        {"0028", "Seção eleitoral."},
        {"0029", "Distrito."},
        {"0030", "Data da ficha. O sistema sugere a data de hoje."},
        {"0031", "Número do RG."},
        {"0032", "CPF. Digite só os números; o sistema confere os dígitos e coloca os pontos."},
        {"0033", "Data do próximo contato com o eleitor, por exemplo 311226."},
        {"0034", "Observações gerais do eleitor. Use as abas para ver os Pedidos e os Familiares."},
        {"0035", "E-mail do eleitor. Clique duas vezes para escrever para ele."},
        {"0036", "Pedidos que o eleitor fez à campanha."},
        {"0037", "Familiares do eleitor com as datas de nascimento, usados nos relatórios de "
                 "aniversário."},
        {"0038", "Incluir grava uma ficha nova. Alterar grava as mudanças da ficha na tela. "
                 "Excluir apaga a ficha."},
        {"0039", "Consultar procura a ficha pelo campo preenchido. Use a chave [ antes do texto "
                 "para encontrar todas as fichas que o contêm."},
        {"0040", "Fim da ajuda do cadastro."},
    };
    QString out;
    for (const auto &t : texts)
        out += u'#' + QLatin1String(t[0]) + QString::fromUtf8(t[1]) + QStringLiteral("\r\n");
    // The bare closing '#' makes ParseHelpTexts store the last text, slot 40.
    return out + QStringLiteral("#\r\n");
}

} // namespace votrana
