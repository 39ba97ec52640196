/*
 * Reads a setting from the first record of the system cursor when that cursor is open and has the
 * field, falling back to the SettingDefaults() entry and then to an empty string; writes one field
 * by editing that same record.
 */
#include "session.h"
#include "schema.h"

namespace votrana {

QString Session::setting(const QString &field) const {
    try {
        if (system) {
            system->moveFirst();
            if (system->hasField(field))
                return system->text(field);
        }
    } catch (const StoreError &) {
    }
    for (const auto &d : SettingDefaults())
        if (d.field == field)
            return d.value;
    return QString();
}

void Session::writeSetting(const QString &field, const QVariant &value) {
    system->moveFirst();
    system->edit();
    system->setValue(field, value);
    system->update();
}

} // namespace votrana
