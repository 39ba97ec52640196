#pragma once
// The seams as the real program has them: Qt message and input boxes, detached processes.

#include "seams.h"

class QWidget;

namespace votrana {

class QtDialogs : public Dialogs {
  public:
    void message(const QString &text, MsgIcon icon, const QString &title) override;
    bool okCancel(const QString &text, MsgIcon icon, bool cancelIsDefault,
                  const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &proposed) override;
    QString inputSecret(const QString &prompt, const QString &title) override;

  private:
    QString ask(const QString &prompt, const QString &title, const QString &proposed, bool secret);
};

class ProcessShell : public Shell {
  public:
    bool start(const Command &command) override;
    int run(const Command &command) override;
    bool openUrl(const QUrl &url) override;
};

} // namespace votrana
