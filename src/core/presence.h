#pragma once
// Who has the data directory open: each running program keeps an entry in the presence folder
// for as long as it runs, and a restore takes the folder to itself only when nobody else is in.

#include "hostroot.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace votrana {

// One running program as its entry tells it.
struct Workstation {
    QString name; // the workstation (the machine's name)
    QString user; // the operating-system user
    QString host;
    qint64 pid = 0;
    QDateTime started;
    QDateTime heartbeat; // when the entry was last touched
};

// "ESTACAO (usuário maria, desde 16/12/2026 09:15)".
QString DescribeWorkstation(const Workstation &w);

// How long an entry of another machine stays live without a heartbeat.
inline constexpr std::chrono::seconds kPresenceStaleAfter{180};
// How often a running program touches its entry.
inline constexpr std::chrono::seconds kPresenceBeat{30};

class Presence {
  public:
    // Enters the data directory: a swap of files that a killed restore left half done is
    // finished first, then this program's entry is made. StoreError Busy when another
    // workstation is restoring and does not finish within wait.
    static std::unique_ptr<Presence>
    enter(const HostRoot &root, std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Leaves: the entry goes.
    ~Presence();
    Presence(const Presence &) = delete;
    Presence &operator=(const Presence &) = delete;

    const Workstation &self() const { return m_self; }
    // The other programs that have the data directory open now. Entries of programs that died
    // are recognised and removed: on this machine by their lock, which the system lets go
    // however a program ends; on another machine, where the lock may not be seen, by a
    // heartbeat older than kPresenceStaleAfter.
    std::vector<Workstation> others() const;

    // Takes the data directory to this program alone: no other program is in, and none can
    // enter until release. False (nothing held) when another program is in or entering.
    bool takeAlone();
    void releaseAlone();
    bool alone() const { return m_alone; }

    // The folder of the entries, inside the data directory.
    static QString folder(const HostRoot &root);

  private:
    Presence(HostRoot root, Workstation self, int gate, int entry, QString entryFile);
    void beat();

    HostRoot m_root;
    Workstation m_self;
    int m_gate;
    int m_entry;
    QString m_entryFile;
    bool m_alone = false;
    struct Heart;
    std::unique_ptr<Heart> m_heart;
};

} // namespace votrana
