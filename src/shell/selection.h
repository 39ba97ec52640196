#pragma once
// What the voter registry leaves for other subsystems: the codes its last consult found, which
// the reports read, and the voter on which it stands, whose address the letters merge.

#include <QString>
#include <array>

namespace votrana {

constexpr int kConsultResultSlots = 1000;

struct ConsultSelection {
    std::array<QString, kConsultResultSlots + 1> results; // 1-based
};

struct CurrentVoter {
    QString lastVoterAddress;
    // The code (CODIGO) on the registry screen when it was last left, taken with the address.
    QString code;
};

} // namespace votrana
