#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace marovel {
namespace {
QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? u"user"_qs : user;
}
}  // namespace

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance()
{
#ifdef Q_OS_WIN
    if (mutex_)
        CloseHandle(mutex_);
#endif
}

QString SingleInstance::serverName()
{
    return u"Marovel2Mutex-"_qs + userName();
}

bool SingleInstance::claim()
{
#ifdef Q_OS_WIN
    // A named mutex is the existence flag: the system lets it go with its copy however that ends,
    // where a lock file left by a killed copy can look held once its process id is reused.
    mutex_ = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>((u"Local\\"_qs + serverName()).utf16()));
    if (!mutex_ || GetLastError() == ERROR_ALREADY_EXISTS) {
#else
    // The lock is the existence flag; a lock left by a copy that died is taken over.
    lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(serverName() + u".lock"_qs));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
#endif
        askRunningCopy();
        return false;
    }
    // A server left by a copy that died would accept requests nobody serves.
    QLocalServer::removeServer(serverName());
    return true;
}

void SingleInstance::listen(std::function<void()> onActivate)
{
    onActivate_ = std::move(onActivate);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { serve(); });
    server_.listen(serverName());
}

void SingleInstance::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(1000))
        return;  // not listening yet: the first copy is still starting
    socket.write(ActivateRequest.data(), ActivateRequest.size());
    socket.waitForBytesWritten(1000);
    socket.waitForReadyRead(2000);
    socket.disconnectFromServer();
}

void SingleInstance::serve()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ActivateRequest.toByteArray() && onActivate_)
                onActivate_();
            socket->write(ActivatedReply.data(), ActivatedReply.size());
            socket->flush();
        });
    }
}

}  // namespace marovel
