#pragma once
// The settings record, read and written by field; callers never hold its cursor.

#include "fields.h"
#include "store.h"

#include <memory>

namespace votrana {

// The values the start-up reads once and the screens keep using for the run.
struct SettingsCopy {
    int simp = 0, som = 0, lista = 0, cromometro = 0;
    QString agendatmp, nvenda, s1, s2, s3, s4, cidade;
    double perf = 0;
};

class Settings {
  public:
    explicit Settings(Store &store) : m_store(store) {}

    // Reads the record and keeps the start-up copy; StoreError when a required value is absent.
    void load();
    const SettingsCopy &copy() const { return m_copy; }
    // The run keeps its copy current when a screen changes a value it also writes.
    SettingsCopy &copy() { return m_copy; }

    // The current text of a field, read from the record; the installation's default when the
    // record cannot be read (the failure is logged).
    QString text(const QString &field) const;
    // Writes one field and commits at once.
    void write(const QString &field, const QVariant &value);

  private:
    Table &record() const;

    Store &m_store;
    mutable std::shared_ptr<Table> m_table;
    SettingsCopy m_copy;
};

} // namespace votrana
