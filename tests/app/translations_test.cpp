// Qt's own dialogs speak Brazilian Portuguese, as every screen of the program does.
#include "translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace votrana;

namespace {

TEST(TranslationsTest, QtsOwnDialogTextsArePortuguese) {
    ASSERT_TRUE(InstallQtTranslations(*qApp));
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    // The print preview's tools and the file dialog read from the same catalogue.
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Next page"),
              QStringLiteral("Próxima página"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("File &name:"));
    // The other tests of this program run with Qt's own texts as they were.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
