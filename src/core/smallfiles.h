#pragma once
// The small text files of the data directory: candidate data, network path, start-up trace,
// switches and background number.

#include "hostroot.h"

#include <QString>
#include <QStringList>
#include <array>

namespace votrana {

using CandidateLines = std::array<QString, 4>;

CandidateLines ReadCandidateData(const HostRoot &root);
bool WriteCandidateData(const HostRoot &root, const CandidateLines &lines);

QString ReadNetworkPath(const HostRoot &root);
bool WriteNetworkPath(const HostRoot &root, const QString &path);

// The start-up trace: the first line of a start rewrites it; each later one is appended
// to at most the first 50000 characters of what is there.
constexpr int kTraceCap = 50000;
void StartTrace(const HostRoot &root);
void AppendTrace(const HostRoot &root, const QString &line);

// Switches hold "0" or "1"; a missing switch file is created with "1" first.
int ReadSwitch(const HostRoot &root, const QString &file);
bool WriteSwitch(const HostRoot &root, const QString &file, int value);
// The background number of tela.mdb: its first two characters; 0 when unreadable.
int ReadBackgroundNumber(const HostRoot &root);
bool WriteBackgroundNumber(const HostRoot &root, int n);
QString BackgroundPicture(const HostRoot &root, int n);

} // namespace votrana
