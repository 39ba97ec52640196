/*
 * Tests the StandardTexts logic through the TextsTest fixture, with no window involved. Each
 * option maps to a settings field, or for the letter to its row in the texts area; the tests check
 * that a save lands only there, with CRLF line breaks in settings. Other cases cover the city's
 * single line, the alterations gate and its password, how loading cleans the texts area and gives
 * the letter its row, the installed placeholder dictionary, and a saved neighbourhood list
 * reaching a freshly built registry screen.
 */
#include "texttesting.h"

#include "cadcli.h"
#include "defaulttexts.h"
#include "entryrules.h"
#include "storedtext.h"

namespace votrana::test {
namespace {

using Saved = StandardTexts::Saved;

TEST_F(TextsTest, EachOptionReadsAndWritesItsOwnPlace) {
    struct Case {
        int option;
        // An empty field marks the letter, whose text lives in the texts area rather than in
        // settings, so only its round trip is checked.
        QString field; // empty: the letter's padtxt row
    };
    const Case cases[] = {{OptionObservations, SettingField::ObsInq},
                          {OptionRequests, SettingField::ObsFia},
                          {OptionRelatives, SettingField::ObsRep},
                          {OptionNeighbourhoods, SettingField::Zona},
                          {OptionLetter, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(StandardTextPlaceOf(c.option).heading.toStdString());
        const QString typed = QStringLiteral("primeira linha\nsegunda ç ã é\n");
        EXPECT_EQ(texts->SaveStandardText(c.option, typed), Saved::Written);
        EXPECT_EQ(texts->textOf(c.option), typed);
        if (!c.field.isEmpty()) {
            // The typed LF breaks are stored as CRLF, while textOf still gives back the LF text
            // that was typed.
            EXPECT_EQ(s->settings.text(c.field),
                      QStringLiteral("primeira linha\r\nsegunda ç ã é\r\n"));
        }
    }
    EXPECT_TRUE(dialogs().texts().isEmpty());
}

TEST_F(TextsTest, CityKeepsOnlyItsFirstLineAndNewRecordsTakeIt) {
    EXPECT_EQ(texts->SaveStandardText(OptionCity, QStringLiteral("CAMPINAS - SP\nlixo\n")),
              Saved::Written);
    EXPECT_EQ(s->settings.text(SettingField::Cidade), QStringLiteral("CAMPINAS - SP"));
    // The settings copy, from which new records take their city, follows the save at once.
    EXPECT_EQ(s->settings.copy().cidade, QStringLiteral("CAMPINAS - SP"));
    // A city without a line break is kept whole.
    texts->SaveStandardText(OptionCity, QStringLiteral("SANTOS - SP"));
    EXPECT_EQ(s->settings.text(SettingField::Cidade), QStringLiteral("SANTOS - SP"));
}

TEST_F(TextsTest, RecordTellsTheSaveWithoutAPasswordEverAsked) {
    // With no password set, Record saves at once and reports success, never asking for a password.
    EXPECT_EQ(texts->Record(OptionRequests, QStringLiteral("Pedido : ")), Saved::Written);
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Alteração Gravada com sucesso !!!")});
    EXPECT_EQ(s->settings.text(SettingField::ObsFia), QStringLiteral("Pedido : "));
}

TEST_F(TextsTest, ClosedGateWritesNothingUntilTheRightPassword) {
    // The password is set with surrounding blanks and a capital letter to exercise normalising on
    // both sides.
    setAlterationsPassword(QStringLiteral(" Chave "));
    const QString before = s->settings.text(SettingField::ObsInq);
    EXPECT_EQ(texts->Record(OptionObservations, QStringLiteral("novo")), Saved::Locked);
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("Após este aviso digite senha para acesso !!!")});
    EXPECT_EQ(s->settings.text(SettingField::ObsInq), before);

    dialogs().clear();
    // A wrong password tells so, and later saves stay Locked with the setting unchanged.
    EXPECT_FALSE(texts->UnlockWith(QStringLiteral("errada")));
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("Senha incorreta !!!")});
    EXPECT_EQ(texts->SaveStandardText(OptionObservations, QStringLiteral("novo")), Saved::Locked);
    EXPECT_EQ(s->settings.text(SettingField::ObsInq), before);

    dialogs().clear();
    // Different blanks and case still unlock, and quietly; afterwards Record writes.
    EXPECT_TRUE(texts->UnlockWith(QStringLiteral("  chave ")));
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(texts->Record(OptionObservations, QStringLiteral("novo")), Saved::Written);
    EXPECT_EQ(s->settings.text(SettingField::ObsInq), QStringLiteral("novo"));
}

TEST_F(TextsTest, LoadingRemovesNamelessTextsAndGivesTheLetterItsRow) {
    auto t = s->services.store.open(Area::Texts);
    t->setIndex(QString());
    {
        // The four rows are added inside one transaction and committed together.
        Transaction tx(*t);
        for (const QVariant &name : {QVariant(), QVariant(QStringLiteral("Aniversário")),
                                     QVariant(QStringLiteral("  ")), QVariant()}) {
            t->addNew();
            if (name.isValid())
                t->setValue(TextField::Nome, name);
            t->setValue(TextField::Texto, QStringLiteral("texto"));
            t->update();
        }
        tx.commit();
    }
    texts->LoadScreen();
    QStringList names = t->fieldTexts(TextField::Nome);
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Aniversário"), LetterTextName()}));
    // A letter row created on loading carries the sample letter.
    EXPECT_EQ(texts->textOf(OptionLetter), EditorText(SampleLetterText()));
}

TEST_F(TextsTest, LetterEditedByTheUserSurvivesTheNextLoading) {
    // Once the user has saved a letter, loading again keeps it rather than putting back the
    // sample.
    texts->SaveStandardText(OptionLetter, QStringLiteral("Caro [i01],"));
    texts->LoadScreen();
    EXPECT_EQ(texts->textOf(OptionLetter), QStringLiteral("Caro [i01],"));
}

TEST_F(TextsTest, InstallationGivesTheLettersTheFullDictionary) {
    EXPECT_EQ(s->settings.text(SettingField::TRecibo), DefaultPlaceholderDictionary());
    EXPECT_EQ(texts->dictionary(), ParsePlaceholderDictionary(DefaultPlaceholderDictionary()));
}

TEST_F(TextsTest, NeighbourhoodSavedHereIsOfferedAtTheRegistrysNextOpening) {
    const QStringList before = ParseNeighbourhoodList(s->settings.text(SettingField::Zona));
    // Two neighbourhoods are appended after the stored list, one per line.
    texts->SaveStandardText(OptionNeighbourhoods,
                            EditorText(s->settings.text(SettingField::Zona)) +
                                QStringLiteral("JARDIM DAS ACÁCIAS\nVILA NOVA"));
    // A registry screen built afterwards must offer both the old names and the new ones in its
    // neighbourhood box.
    cadcli registry(RegistryLinks{s->services, s->gates, s->selection, s->currentVoter}, s->look);
    QStringList offered;
    for (int i = 0; i < registry.Combo2->count(); ++i)
        offered << registry.Combo2->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("JARDIM DAS ACÁCIAS")));
    EXPECT_TRUE(offered.contains(QStringLiteral("VILA NOVA")));
    for (const QString &b : before)
        EXPECT_TRUE(offered.contains(b)) << b.toStdString();
}

} // namespace
} // namespace votrana::test
