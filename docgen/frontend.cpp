/*
 * Prepares a generation from the controls and turns its failure, held as an exception pointer,
 * into one text for the user and one for the log.
 */
#include "frontend.h"

#include "core/mosaroerror.h"
#include "settings/settings.h"

GenerationRequest requestFromControls(Settings& settings, const SettingControls& controls,
                                      const QStringList& paths, const QString& programFolder,
                                      const QString& outputFolder)
{
    // Set before `settings` is copied into the request, so that the copy has the new time type
    // too.
    settings.datetime_type_default = controls.text(SettingId::DatetimeType);
    return {settings,
            settings.datetime_type_default,
            controls.text(SettingId::AutoRotation),
            paths,
            programFolder,
            outputFolder};
}

QString failureMessage(const std::exception_ptr& failure, const QString& current_filename)
{
    try {
        // Rethrowing is how the held exception's type is found out; `failure` must not be null.
        // Anything but a MosaroError falls through to the texts below.
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e.message();
    } catch (...) {
    }
    if (!current_filename.isEmpty())
        return QStringLiteral("ファイル「%1」の処理に失敗しました。").arg(current_filename);
    return QStringLiteral("何らかの処理に失敗しました。");
}

QString failureReason(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MosaroError& e) {
        return e.reason();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}
