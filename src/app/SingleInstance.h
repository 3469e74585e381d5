#pragma once

// One running copy per user. The first copy holds a lock file and a local server named after
// "Marovel2Mutex" and the user; a later copy asks it to come forward and ends. The first copy
// listens only once its main window exists, so a copy started while it is still starting finds
// nobody to ask and ends at once, and nothing comes forward later.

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

    // True for the first copy. Otherwise the running copy has been asked to come forward (when
    // it listens) and this copy must end without side effects.
    bool claim();

    // In the first copy, once its main window exists: `onActivate` runs for each later start.
    void listen(std::function<void()> onActivate);

    static constexpr QByteArrayView ActivateRequest = "activate\n";
    static constexpr QByteArrayView ActivatedReply = "ok\n";

private:
    static void askRunningCopy();
    void serve();

    std::unique_ptr<QLockFile> lock_;
    void* mutex_ = nullptr;  // Windows: the named mutex this copy owns
    QLocalServer server_;
    std::function<void()> onActivate_;
};

}  // namespace marovel
