#pragma once
// Handing work to the host's programs: dialer, browser and mail, word processor, text editor.
// Each starts its program through the shell seam and returns at once.

#include "services.h"

#include <QUrl>

namespace votrana {

// The speed-dial file the dialer reads, and the copy of the previous list.
QString DialerFile(const HostRoot &root);
void DialContact(Services &s, const QString &name, const QString &phone);
// The mailto address for the address at the start of text, percent-encoded; empty without one.
QUrl MailUrl(const QString &text);
void OpenAddress(Services &s, const QString &text);
void StartWordProcessor(Services &s);
void OpenInTextEditor(Services &s, const QString &path);

} // namespace votrana
