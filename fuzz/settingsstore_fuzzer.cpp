// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file edited by hand into anything: loading it keeps every setting that it cannot
// read, and what was loaded saves and loads back unchanged.
#include "fuzzsupport.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch;
    static quint64 run = 0;
    ++run;
    // A new name each run, since QSettings keeps what it read of a file under the file's name.
    const QString path = scratch.write(QStringLiteral("edited-%1.ini").arg(run), data, size);
    const QString savedPath = scratch.path(QStringLiteral("saved-%1.ini").arg(run));

    Settings loaded;
    if (!SettingsStore(path).load_settings(loaded)) {
        // A file that cannot be opened counts as no store at all.
        Settings builtIn;
        require(loaded == builtIn, "a store that does not open changes no setting");
    }
    QFile::remove(path);

    require(SettingsStore(savedPath).save_settings(loaded), "the settings save");
    Settings reloaded;
    require(SettingsStore(savedPath).load_settings(reloaded), "the saved settings open");
    QFile::remove(savedPath);
    require(loaded == reloaded, "saved settings load back as they were");
    return 0;
}
