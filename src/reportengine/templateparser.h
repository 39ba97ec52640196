#pragma once
// The reader of the .rpt text, shared by the two files that hold its statements.

#include "reporttemplate.h"

#include <QList>
#include <QString>

namespace votrana::rpt {

constexpr double Tolerance = 0.01; // mm; the label stock adds up to the paper edge exactly

struct Token {
    QString text;
    bool quoted = false;
};

class Parser {
  public:
    explicit Parser(const QString &fileName) : m_fileName(fileName) {}
    ReportTemplate run(const QString &text);

  private:
    [[noreturn]] void fail(const QString &message, int line = -1) const {
        throw ReportTemplateError(m_fileName, line < 0 ? m_line : line, message);
    }
    QList<Token> tokenize(const QString &line) const;
    double number(const Token &token) const;
    double positive(const Token &token, const QString &what) const;
    QString word(int i) const {
        return i < m_tokens.size() ? m_tokens[i].text.toLower() : QString();
    }
    void need(int count, const QString &form) const;
    void page();
    void margins();
    void openBand();
    void item();
    int options(ReportItem &item, int from);
    void fontOption(QFont &font, int &i);
    void check(const ReportTemplate &t, const ReportBand &band, const QString &name,
               bool body) const;

    QString m_fileName;
    int m_line = 0;
    QList<Token> m_tokens;
    ReportTemplate m_tpl;
    QFont m_font;
    ReportBand *m_band = nullptr;
    QString m_bandName;
    bool m_hasDetail = false;
};

} // namespace votrana::rpt
