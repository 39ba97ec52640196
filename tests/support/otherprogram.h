#pragma once
// Another workstation's program, for the tests of what one program must survive of another: a
// child process that gets where the test wants it, says so, and waits there to be killed.

#include <QByteArray>
#include <QDebug>

#include <csignal>
#include <exception>
#include <functional>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace votrana::test {

class OtherProgram {
  public:
    // Stops the child where it stands, its stack whole (cursors, transactions), after telling
    // the test what (never empty); never returns.
    using Stand = std::function<void(const QByteArray &said)>;

    // work runs in the child and calls its Stand once it is where the test wants it. A child
    // whose work fails, or ends without standing, says nothing and ends.
    explicit OtherProgram(const std::function<void(const Stand &)> &work) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            const int out = ready[1];
            try {
                work([out](const QByteArray &said) {
                    if (!said.isEmpty() && ::write(out, said.constData(), size_t(said.size())) > 0)
                        for (;;)
                            ::pause();
                    ::_exit(3);
                });
            } catch (const std::exception &e) {
                qWarning() << "the other program failed:" << e.what();
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        if (m_pid > 0) {
            char buffer[64] = {};
            pollfd wait{ready[0], POLLIN, 0};
            if (::poll(&wait, 1, 30000) == 1) {
                const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
                if (n > 0)
                    m_said = QByteArray(buffer, int(n));
            }
        }
        ::close(ready[0]);
    }
    ~OtherProgram() { kill(); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // What the child told once it stood where it should; empty when it never got there.
    const QByteArray &said() const { return m_said; }

    // Kills the child as a power cut would; true when it died of the kill.
    bool kill() {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status);
    }

  private:
    pid_t m_pid = -1;
    QByteArray m_said;
};

} // namespace votrana::test
