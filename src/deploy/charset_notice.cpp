// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_notice.h"

#include "charset_messages.h"

namespace pkp {

QByteArray charsetNoticeContent()
{
    // AddCharset wins over a host's own AddCharset or AddType for .htm; AddType alone serves
    // servers that know no AddCharset. Both outrank a global AddDefaultCharset, which only
    // fills in a type that names no character set.
    return "# The pages of this folder are Shift_JIS. Kept up to date by the program that sends "
           "them.\n"
           "<IfModule mod_mime.c>\n"
           "AddType \"text/html; charset=Shift_JIS\" .htm\n"
           "AddCharset Shift_JIS .htm\n"
           "</IfModule>\n";
}

QString updateCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                            const QHash<QString, SentFile>& sent, NoticeOutcome* outcome)
{
    const Notice notice{QString::fromLatin1(kCharsetNoticeName),
                        charsetNoticeContent(),
                        msg::kNoticeNotSent,
                        msg::kNoticeNotRemoved,
                        msg::kTheirNotice,
                        msg::kCharsetLine};
    return updateNotice(remote, record, target, wanted, sent, notice, outcome);
}

Result<void> withdrawCharsetNotice(RemoteFolder& remote, TransferRecord& record, int target)
{
    return removeNotice(remote, record, target, QString::fromLatin1(kCharsetNoticeName));
}

} // namespace pkp
