#pragma once

// One running copy per user. The first copy holds a lock file and a local server named after
// "Marovel2Mutex" and the user; a later copy asks it to come forward and ends. A copy that finds
// the lock held but nobody answering (the first is still starting) ends silently as well.

#include <QLockFile>
#include <QLocalServer>
#include <QString>

#include <functional>
#include <memory>

namespace marovel {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // "Marovel2Mutex-" + the user's name: one name per logon.
    static QString serverName();

    // True for the first copy, which then listens. Otherwise the running copy has been asked to
    // come forward (when it answers) and this copy must end without side effects.
    bool claim();

    // Called in the first copy for each later start.
    void setActivationHandler(std::function<void()> handler) { onActivate_ = std::move(handler); }

    static constexpr QByteArrayView ActivateRequest = "activate\n";
    static constexpr QByteArrayView ActivatedReply = "ok\n";

private:
    static void askRunningCopy();
    void serve();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> onActivate_;
};

}  // namespace marovel
