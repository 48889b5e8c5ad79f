// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectfile.h"

#include "core/ledgerfields.h"
#include "core/mosaroerror.h"
#include "core/paths.h"
#include "core/usermessages.h"
#include "core/wholefile.h"
#include "platform/filesave.h"
#include "project/projectpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Far more than the work of any report; a larger file is not a project.
constexpr qint64 MAX_PROJECT_BYTES = 64 * 1024 * 1024;

// The reader and the writer share these member names. Changing one cuts off existing files: a
// missing format or entries member is refused, while a missing remark, turn count or selection is
// quietly read as none.
const QString FORMAT_NAME = QStringLiteral("mosaro-project");
const QString FORMAT = QStringLiteral("format");
const QString VERSION = QStringLiteral("version");
const QString SAVED_IN = QStringLiteral("savedIn");
const QString SETTINGS = QStringLiteral("settings");
const QString ENTRIES = QStringLiteral("entries");
const QString PATH = QStringLiteral("path");
const QString REMARK = QStringLiteral("remark");
const QString TURNS = QStringLiteral("clockwiseTurns");
const QString SELECTED = QStringLiteral("selectedEntry");
const QString FIELDS = QStringLiteral("fields");

// The settings are kept under the names of the settings store, so that a person who reads one
// file knows the other; the check boxes as true or false rather than as their controls' texts.
bool isCheckBox(const SettingDescriptor& setting)
{
    return setting.kind == SettingKind::Check;
}

// Names are kept as a list of texts, so that a name is read back whatever it holds.
bool isNameList(const SettingDescriptor& setting)
{
    return setting.kind == SettingKind::Names;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Only builds the error; the caller throws it. The message shows the path with the system's
// separators, while the reason and the file keep it as it was given.
MosaroError unreadable(const QString& path, const QString& reason)
{
    return MosaroError(unreadableFileMessage(native(path)), reason, path);
}

MosaroError damaged(const QString& path, const QString& what)
{
    return unreadable(path, QStringLiteral("project %1 is damaged: %2").arg(path, what));
}

// A whole number that fits an int; JSON keeps every number as a double.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The checks must come before the cast, because converting a double outside the range of int
    // is undefined. 3.0 gives 3, while 2.5 and 2147483648 give nothing.
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// A text member; JSON's escapes can also make half a character, which no text holds.
bool isText(const QJsonValue& value)
{
    return value.isString() && value.toString().isValidUtf16();
}

// The object, or why the file is no project of a version this program reads.
QJsonObject projectObject(const QString& path, const QByteArray& bytes)
{
    // Editors on Windows may put a byte order mark before UTF-8 text.
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Qt's parser takes a byte that is no UTF-8 for a character of its own.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The text itself is not used; storing it as a QString makes the decoder run, so that hasError
    // can answer. The parser below still gets the bytes.
    const QString decoded = utf8.decode(text);
    if (utf8.hasError())
        throw unreadable(path, QStringLiteral("project %1 is not UTF-8").arg(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw unreadable(path, QStringLiteral("project %1 is not JSON: %2 at byte %3")
                                   .arg(path, error.errorString())
                                   .arg(error.offset));
    // A document that holds an array gives an empty object here, so taking the object before
    // asking isObject does no harm.
    const QJsonObject object = document.object();
    if (!document.isObject() || object.value(FORMAT) != FORMAT_NAME)
        throw unreadable(path, QStringLiteral("%1 is not a project: it has no \"%2\": \"%3\"")
                                   .arg(path, FORMAT, FORMAT_NAME));
    // The version is judged before any other content, so that a file of a newer format is reported
    // as newer and not as damaged over members this program does not know. A version of 0, 1.5 or
    // "1" counts as none.
    const std::optional<int> version = wholeNumber(object.value(VERSION));
    if (!version || *version < 1)
        throw damaged(path, QStringLiteral("no format version"));
    if (*version > PROJECT_FORMAT_VERSION)
        throw MosaroError(QStringLiteral("ファイル「%1」は新しいバージョンのモサロで保存されたた"
                                         "め、開けません。")
                              .arg(native(path)),
                          QStringLiteral("project %1 has format version %2; this program reads "
                                         "up to version %3")
                              .arg(path)
                              .arg(*version)
                              .arg(PROJECT_FORMAT_VERSION),
                          path);
    return object;
}

// The names of a list of texts, each a name that could be added to those before it.
std::optional<QString> namesText(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& name : value.toArray()) {
        // Each name is checked against the names accepted so far and then kept trimmed, so the
        // order of the list matters. One bad name rejects the whole list.
        if (!isText(name) || fieldNameProblem(name.toString(), names))
            return std::nullopt;
        names.append(name.toString().trimmed());
    }
    // readSettings treats an empty list like any other unusable value and reports the file as
    // damaged.
    if (names.isEmpty())
        return std::nullopt;
    return joinFieldNames(names);
}

// Goes through the table of known settings, not through the members of the file. A member the
// table does not know is therefore passed over without an error, and a known setting that the file
// lacks gets no entry in the result.
ProjectSettings readSettings(const QString& path, const QJsonValue& value)
{
    ProjectSettings settings;
    if (value.isUndefined())
        return settings;
    if (!value.isObject())
        throw damaged(path, QStringLiteral("\"%1\" is no object").arg(SETTINGS));
    const QJsonObject object = value.toObject();
    for (const SettingDescriptor& descriptor : SETTINGS_TABLE) {
        const QString name = QString::fromUtf8(descriptor.key);
        const QJsonValue setting = object.value(name);
        if (setting.isUndefined())
            continue;
        // Stays empty for settings of the other kinds, which the next branches handle. A name list
        // that cannot be read matches none of those branches and ends in the error at the bottom.
        const std::optional<QString> names =
            isNameList(descriptor) ? namesText(setting) : std::nullopt;
        if (names)
            settings[descriptor.id] = *names;
        else if (isCheckBox(descriptor) && setting.isBool())
            settings[descriptor.id] = setting.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else if (!isCheckBox(descriptor) && !isNameList(descriptor) && isText(setting))
            settings[descriptor.id] = setting.toString();
        else
            throw damaged(path,
                          QStringLiteral("the setting \"%1\" is of the wrong type").arg(name));
    }
    return settings;
}

ListEntry readEntry(const QString& path, const QJsonValue& value, qsizetype index)
{
    // Builds the error for this entry, counting from 1: index 0 is reported as "entry 1".
    const auto wrong = [&](const QString& what) {
        return damaged(path, QStringLiteral("entry %1: %2").arg(index + 1).arg(what));
    };
    if (!value.isObject())
        throw wrong(QStringLiteral("no object"));
    const QJsonObject object = value.toObject();
    ListEntry entry;
    const QJsonValue photo = object.value(PATH);
    // A value that is no string gives empty text here, and the check below refuses it along with a
    // path that is really empty.
    entry.path = photo.toString();
    // No file system takes a NUL in a name.
    if (!isText(photo) || entry.path.isEmpty() || entry.path.contains(QChar(0)))
        throw wrong(QStringLiteral("no path"));
    const QJsonValue remark = object.value(REMARK);
    if (!remark.isUndefined() && !isText(remark))
        throw wrong(QStringLiteral("the remark is no text"));
    entry.remark = remark.toString();
    const QJsonValue turns = object.value(TURNS);
    if (!turns.isUndefined()) {
        const std::optional<int> count = wholeNumber(turns);
        if (!count)
            throw wrong(QStringLiteral("the turns are no whole number"));
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // remainder: -1 becomes 3, and 5 becomes 1.
        entry.clockwiseTurns = (*count % 4 + 4) % 4;
    }
    const QJsonValue fields = object.value(FIELDS);
    if (!fields.isUndefined() && !fields.isObject())
        throw wrong(QStringLiteral("the fields are no object"));
    // Without a "fields" member this is an empty object and the loop does not run.
    const QJsonObject values = fields.toObject();
    for (auto field = values.begin(); field != values.end(); ++field) {
        // The remark has its own member; a computed field holds no value.
        if (fieldNameProblem(field.key(), {FIELD_REMARK}) || isComputedField(field.key()) ||
            !isText(field.value()))
            throw wrong(QStringLiteral("the field \"%1\" is no name and text").arg(field.key()));
        // An empty value is dropped after its name has been checked, so it reads the same as a
        // field that was left out.
        if (!field.value().toString().isEmpty())
            entry.fields.insert(field.key().trimmed(), field.value().toString());
    }
    return entry;
}

// The photo where it is found, else as kept.
QString located(const QString& kept, const QString& projectFolder, const QString& savedFolder)
{
    // The list must hold at least one path, since the first is the answer when no photo is found.
    // Only a regular file counts as found, so a folder of the same name is passed over.
    const QStringList candidates = projectpaths::candidates(kept, projectFolder, savedFolder);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.constFirst();
}

} // namespace

// The comparison includes the dot and ignores letter case, so "Report.MOSARO" is a project too.
// Only the name is looked at; the file need not exist.
bool isProjectFile(const QString& path)
{
    return paths::extension(path).compare(PROJECT_EXTENSION, Qt::CaseInsensitive) == 0;
}

Project readProject(const QString& path)
{
    QJsonObject object;
    return readProject(path, object);
}

Project readProject(const QString& path, QJsonObject& object)
{
    // `object` is assigned before the members are checked, so after a later error it already holds
    // the parsed file. A caller should use it only when the call returns.
    object = projectObject(path, readWholeFile(path, MAX_PROJECT_BYTES, QStringLiteral("project")));
    Project project;
    project.settings = readSettings(path, object.value(SETTINGS));

    const QJsonValue savedIn = object.value(SAVED_IN);
    if (!savedIn.isUndefined() && !isText(savedIn))
        throw damaged(path, QStringLiteral("\"%1\" is no text").arg(SAVED_IN));
    const QJsonValue entries = object.value(ENTRIES);
    if (!entries.isArray())
        throw damaged(path, QStringLiteral("\"%1\" is no list").arg(ENTRIES));
    const QJsonArray list = entries.toArray();
    project.entries.reserve(list.size());
    for (qsizetype index = 0; index < list.size(); ++index)
        project.entries.append(readEntry(path, list.at(index), index));
    const QJsonValue selected = object.value(SELECTED);
    if (!selected.isUndefined()) {
        // The entries have to be read first, because the row is checked against their number. With
        // 3 entries, rows 0 to 2 are taken and 3 is ignored, while 1.5 makes the file damaged.
        const std::optional<int> row = wholeNumber(selected);
        if (!row)
            throw damaged(path, QStringLiteral("\"%1\" is no whole number").arg(SELECTED));
        // A row beyond the list, as a hand may leave it, selects nothing in particular.
        if (*row >= 0 && *row < project.entries.size())
            project.selectedEntry = *row;
    }

    // Photos are looked up on disk only after the whole file has passed its checks. Until then the
    // entries hold their paths as written in the file, which may be relative.
    const QString projectFolder = QFileInfo(path).absolutePath();
    for (ListEntry& entry : project.entries)
        entry.path = located(entry.path, projectFolder, savedIn.toString());
    return project;
}

// The counterpart of readProject: what is written here has to pass the checks there. It touches no
// file itself, so a caller can add members of its own through `more` and do the writing.
QByteArray projectBytes(const Project& project, const QString& projectFolder,
                        const QJsonObject& more)
{
    QJsonObject settings;
    for (const SettingDescriptor& descriptor : SETTINGS_TABLE) {
        const auto setting = project.settings.find(descriptor.id);
        // A setting the project does not hold is left out, not written as empty, so that the
        // reader can tell the two apart.
        if (setting == project.settings.end())
            continue;
        const QString name = QString::fromUtf8(descriptor.key);
        // Only the text "1" becomes true; any other text is written as false. A name list whose
        // text does not parse is written as the default ledger fields, which keeps the member a
        // list.
        if (isCheckBox(descriptor))
            settings.insert(name, setting->second == u"1");
        else if (isNameList(descriptor))
            settings.insert(name,
                            QJsonArray::fromStringList(
                                parseFieldNames(setting->second).value_or(defaultLedgerFields())));
        else
            settings.insert(name, setting->second);
    }
    QJsonArray entries;
    for (const ListEntry& entry : project.entries) {
        // Turns are brought into 0 to 3 here as well, since an entry in memory may hold any count:
        // -2 is written as 2.
        QJsonObject kept{{PATH, projectpaths::kept(entry.path, projectFolder)},
                         {REMARK, entry.remark},
                         {TURNS, (entry.clockwiseTurns % 4 + 4) % 4}};
        // Left out where there are none, so that a project without fields reads as before.
        if (!entry.fields.isEmpty()) {
            QJsonObject fields;
            for (auto field = entry.fields.begin(); field != entry.fields.end(); ++field)
                fields.insert(field.key(), field.value());
            kept.insert(FIELDS, fields);
        }
        entries.append(kept);
    }
    QJsonObject object{{FORMAT, FORMAT_NAME},
                       {VERSION, PROJECT_FORMAT_VERSION},
                       {SAVED_IN, QDir::fromNativeSeparators(projectFolder)},
                       {SETTINGS, settings},
                       {ENTRIES, entries}};
    if (project.selectedEntry)
        object.insert(SELECTED, *project.selectedEntry);
    // Added last, so a member of `more` replaces one of the same name above. Names such as
    // "entries" or "version" must not be reused in it.
    for (auto member = more.constBegin(); member != more.constEnd(); ++member)
        object.insert(member.key(), member.value());
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void writeProject(const QString& path, const Project& project)
{
    // The whole text is made in memory before any file is opened, so an error while building it
    // leaves the disk untouched.
    const QByteArray bytes = projectBytes(project, QFileInfo(path).absolutePath());

    try {
        platform::saveFile(
            std::filesystem::path(path.toStdU16String()), platform::ExistingFile::Replace,
            [&](const std::filesystem::path& temporary) {
                // The name passes through UTF-16 in both directions, which keeps Japanese file
                // names intact whatever the system's code page is.
                const QString name = QString::fromStdU16String(temporary.u16string());
                QFile file(name);
                // QFile buffers what it is given, so a full disk may show only at the flush.
                // Without that check a shortened file could take the place of the old project.
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    file.write(bytes) != bytes.size() || !file.flush())
                    throw MosaroError::technical(
                        QStringLiteral("cannot write project %1: %2").arg(name, file.errorString()),
                        name);
            });
    } catch (const std::exception& e) {
        // The error names the project and not the temporary file, which the user has never seen;
        // the cause stays in the reason.
        throw MosaroError(QStringLiteral("ファイル「%1」の保存に失敗しました。").arg(native(path)),
                          QString::fromUtf8(e.what()), path);
    }
}
