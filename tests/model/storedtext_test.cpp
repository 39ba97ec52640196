/*
 * Checks that StoredText turns each LF into CR LF and EditorText turns each CR LF back into LF,
 * and that old records mixing lone CR, LF and CR LF settle on one form each way.
 */
#include "storedtext.h"

#include <gtest/gtest.h>

using namespace votrana;

TEST(StoredText, EveryLineEndCrossesBothWays) {
    struct Case {
        const char *editor, *stored;
    } cases[] = {
        {"", ""}, {"a", "a"}, {"a\nb", "a\r\nb"}, {"a\n\nb\n", "a\r\n\r\nb\r\n"}, {"\n", "\r\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StoredText(QString::fromUtf8(c.editor)), QString::fromUtf8(c.stored)) << c.editor;
        EXPECT_EQ(EditorText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.editor)) << c.stored;
    }
}

TEST(StoredText, MixedLineEndsOfOldRecordsSettleOnOneForm) {
    const QString old = QStringLiteral("um\rdois\nt\u00eas\r\nquatro");
    EXPECT_EQ(StoredText(old), QStringLiteral("um\r\ndois\r\nt\u00eas\r\nquatro"));
    EXPECT_EQ(EditorText(old), QStringLiteral("um\ndois\nt\u00eas\nquatro"));
    // A stored text sent to the editor and stored again comes back unchanged.
    EXPECT_EQ(StoredText(EditorText(StoredText(old))), StoredText(old));
}
