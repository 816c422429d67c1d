// SPDX-License-Identifier: GPL-3.0-or-later
#include "loaded_texts.h"

#include "site_messages.h"
#include "text.h"
#include "text_rules.h"

#include <QStringList>

namespace pkp {

namespace {

// Past this many, the pages changed are counted rather than named.
constexpr int kPagesNamed = 10;

// Corrects the record in place through the pointers and returns the names of the fields that
// changed, in the order of the table.
QStringList replaceInMainFields(MainRecord& record)
{
    QStringList changed;
    const std::pair<QString*, const char*> fields[] = {{&record.mainTitle, msg::kFieldMainTitle},
                                                       {&record.backName, msg::kFieldBackName},
                                                       {&record.backUrl, msg::kFieldBackUrl}};
    for (const auto& [field, name] : fields) {
        if (replaceRefusedCharacters(*field))
            changed << text(name);
    }
    return changed;
}

// A file name the program never makes, but one that would break out of its link the same way.
QStringList replaceInPages(std::vector<PageRow>& pages)
{
    QStringList changed;
    int unnamed = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PageRow& page = pages[i];
        // Both calls are made before either result is looked at. Joined directly with ||, a
        // changed title would leave the file name unchecked.
        const bool title = replaceRefusedCharacters(page.title);
        const bool fileName = replaceRefusedCharacters(page.fileName);
        if (!title && !fileName)
            continue;
        // The list itself serves as the count of named pages. With 13 changed pages, 10 are named
        // and `unnamed` reaches 3; those pages are corrected all the same. A page with both
        // changed is listed once, by its title. The title is filled in after the number, so a "%1"
        // inside it stays as it is.
        if (changed.size() >= kPagesNamed)
            ++unnamed;
        else if (title)
            changed << text(msg::kChangedPage).arg(i + 1).arg(page.title);
        else
            changed << text(msg::kChangedPageFile).arg(i + 1).arg(page.fileName);
    }
    // This line comes on top of the named pages, so the list can be one longer than kPagesNamed.
    if (unnamed > 0)
        changed << text(msg::kMoreChangedPages).arg(unnamed);
    return changed;
}

} // namespace

QString replaceRefusedInLoaded(MainRecord& record, std::vector<PageRow>& pages)
{
    // Both parts run even when the first finds nothing, and the main fields come first in the
    // message.
    const QStringList changed = replaceInMainFields(record) + replaceInPages(pages);
    if (changed.isEmpty())
        return {};
    return text(msg::kRefusedReplaced) + QStringLiteral("\n・") +
           changed.join(QStringLiteral("\n・"));
}

} // namespace pkp
