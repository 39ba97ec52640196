#pragma once
// A disk that fails as a real one does, for the files whose path contains a given text and for
// as long as the object lives: full (writes refused) or a folder that cannot be written (the
// journal a write needs cannot be made). Connections opened while it lives see the fault.

#include <QString>

namespace votrana::test {

class FaultyDisk {
  public:
    enum Kind { Full, ReadOnly };
    FaultyDisk(const QString &fileNamePart, Kind kind);
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;
};

} // namespace votrana::test
