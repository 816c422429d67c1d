// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer_loop.h"

#include "deploy_messages.h"
#include "reconnect_wait.h"

#include <QMap>

namespace pkp {

namespace {

class Transfer {
public:
    Transfer(RemoteFolder& remote, TransferRecord& record, int target, TransferObserver& observer,
             const TransferLimits& limits)
        : remote_(remote), record_(record), target_(target), observer_(observer), limits_(limits)
    {
    }

    Result<TransferSummary> run(const QString& localFolder, const TransferPlan& plan)
    {
        observer_.started(int(plan.toSend.size()), plan.bytes);
        for (const QString& folder : plan.folders) {
            if (auto made = retried([&] { return remote_.makeFolder(folder); }); !made)
                return failureOf(made);
        }
        for (const SiteFile& file : plan.toSend) {
            if (auto sent = sendOne(localFolder, file, plan.onServer.contains(file.name)); !sent)
                return failureOf(sent);
        }
        // This has to follow the sends, because markSent() deletes the stored time of each file.
        // An early return above leaves the times empty, and the next plan then compares by hash
        // and size alone.
        noteServerTimes();
        for (const QString& name : plan.toRemove) {
            if (auto removed = removeOne(name); !removed)
                return failureOf(removed);
        }
        for (const QString& name : plan.leftovers) {
            if (auto removed = retried([&] { return remote_.remove(name); }); !removed)
                return failureOf(removed);
        }
        // These pages are already gone from the server, so only their record entries are dropped
        // and filesRemoved does not count them.
        for (const QString& name : plan.toForget) {
            if (auto forgotten = record_.forget(target_, name); !forgotten)
                return failureOf(forgotten);
        }
        summary_.warning = remote_.warning();
        return summary_;
    }

private:
    // Runs a step again on a new connection when the old one dropped, a few times in a row
    // at most; the record makes a repeated step safe. The first drop is what the user hears.
    template <typename Step> Result<void> retried(Step step)
    {
        Result<void> done = step();
        // Whatever a step that a cancel broke off says, the cancel is what happened.
        if (!done && observer_.cancelled())
            return failure(QString::fromUtf8(msg::kCancelled));
        if (done || !remote_.connectionLost())
            return done;
        const Result<void> first = done;
        const int attempts = int(limits_.reconnectWaitsMs.size());
        for (int attempt = 1; attempt <= attempts && !observer_.cancelled(); ++attempt) {
            remote_.dropConnection();
            waitBeforeReconnect(attempt, limits_, observer_);
            if (observer_.cancelled())
                break;
            done = step();
            if (done)
                return done;
            if (!remote_.connectionLost())
                return done;
        }
        return observer_.cancelled() ? failure(QString::fromUtf8(msg::kCancelled)) : first;
    }

    Result<void> sendOne(const QString& localFolder, const SiteFile& file, bool replacing)
    {
        if (observer_.cancelled())
            return failure(QString::fromUtf8(msg::kCancelled));
        observer_.sending(file.name);
        auto progress = [this](qint64 sent) {
            // The running count of this file is added to the finished ones: with 3 files and 5000
            // bytes done, a report of 1200 is passed on as 3 files and 6200 bytes.
            observer_.progressed(summary_.filesSent, summary_.bytesSent + sent);
        };
        // The whole of place() is the repeated step, so a drop before the rename sends the file
        // again from the start.
        if (auto placed = retried([&] { return place(localFolder, file, replacing, progress); });
            !placed)
            return placed;
        if (auto recorded = record_.markSent(target_, file); !recorded)
            return recorded;
        sentNames_.append(file.name);
        ++summary_.filesSent;
        summary_.bytesSent += file.size;
        observer_.progressed(summary_.filesSent, summary_.bytesSent);
        return {};
    }

    // The file under its temporary name, then under its own; the old one goes first only
    // where a rename cannot replace it.
    Result<void> place(const QString& localFolder, const SiteFile& file, bool replacing,
                       const RemoteFolder::Progress& progress)
    {
        const QString temp = temporaryName(file.name);
        // The user knows the file by its own name, not by the one it travels under.
        const auto shown = [&](const Result<void>& failed) {
            QString text = failed.error();
            return failure(text.replace(temp, file.name));
        };
        if (!replacing || remote_.renameReplaces()) {
            if (auto placed =
                    remote_.sendAndRename(localFolder + file.name, temp, file.name, progress);
                !placed)
                return shown(placed);
            return {};
        }
        if (auto sent = remote_.send(localFolder + file.name, temp, progress); !sent)
            return shown(sent);
        if (auto removed = remote_.remove(file.name); !removed)
            return removed;
        return remote_.rename(temp, file.name);
    }

    Result<void> removeOne(const QString& name)
    {
        if (observer_.cancelled())
            return failure(QString::fromUtf8(msg::kCancelled));
        if (auto removed = retried([&] { return remote_.remove(name); }); !removed)
            return removed;
        // The entry goes only after the server's copy does. If the removal fails, the entry stays
        // and the next plan can list the page again.
        if (auto forgotten = record_.forget(target_, name); !forgotten)
            return forgotten;
        ++summary_.filesRemoved;
        return {};
    }

    // What the server's listing says of the files just sent, so that a later change on the
    // server to the same size still shows. A listing that fails only leaves that unknown.
    void noteServerTimes()
    {
        QMap<QString, QStringList> byFolder;
        // Grouping by folder means one listing per folder, however many files went there.
        for (const QString& name : sentNames_)
            byFolder[folderOf(name)].append(name);
        for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
            Result<RemoteListing> listing = remote_.list(it.key());
            if (!listing)
                continue;
            for (const QString& name : it.value()) {
                // Listings hold bare names: "img/a.gif" is looked up as "a.gif". Without a slash
                // lastIndexOf() gives -1, so mid(0) keeps the whole name.
                const QString time = listing->times.value(name.mid(name.lastIndexOf(u'/') + 1));
                if (!time.isEmpty())
                    (void)record_.noteRemoteTime(target_, name, time);
            }
        }
    }

    RemoteFolder& remote_;
    TransferRecord& record_;
    QStringList sentNames_;
    int target_;
    TransferObserver& observer_;
    TransferLimits limits_;
    TransferSummary summary_;
};

} // namespace

Result<TransferSummary> runTransfer(RemoteFolder& remote, TransferRecord& record, int target,
                                    const QString& localFolder, const TransferPlan& plan,
                                    TransferObserver& observer, const TransferLimits& limits)
{
    Transfer transfer(remote, record, target, observer, limits);
    return transfer.run(localFolder, plan);
}

} // namespace pkp
