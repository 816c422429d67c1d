// SPDX-License-Identifier: GPL-3.0-or-later
#include "version_notice.h"

#include "app_version.h"
#include "maintenance_messages.h"
#include "prompter.h"
#include "settings_store.h"
#include "text.h"

namespace pkp {

namespace {

// The length of a version such as "01.50".
constexpr qsizetype kComparedLength = 5;

} // namespace

QString versionText(float version)
{
    // The width of five counts the point and is padded with zeros: 1.5 becomes "01.50", so up to
    // 99.99 the texts sort as the numbers do.
    return QString::asprintf("%05.2f", double(version));
}

void showVersionNotice(SettingsStore& settings, Prompter& prompter)
{
    const QString section = text(kVersionSection);
    const QString key = text(kVersionKey);
    const QString current = versionText(kAppVersion);
    // Only the first five characters count, compared by character code.
    const QString stored = settings.value(section, key, QString()).left(kComparedLength);
    // With nothing stored the empty text sorts first, so a first start counts as an upgrade.
    const int order = QString::compare(stored, current.left(kComparedLength), Qt::CaseSensitive);
    if (order < 0) {
        prompter.showWarning(text(msg::kVersionUp));
        prompter.showWarning(text(msg::kReadReadme));
        // Written only here: an older program leaves the newer version stored and warns again at
        // its next start.
        settings.setValue(section, key, current);
    } else if (order > 0) {
        prompter.showWarning(text(msg::kVersionOld));
        prompter.showWarning(text(msg::kUseNewVersion));
    }
}

} // namespace pkp
