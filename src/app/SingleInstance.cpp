#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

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
SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
    return u"Marovel2Mutex-"_qs + userName();
}

bool SingleInstance::claim()
{
    // The lock is the existence flag; a lock left by a copy that died is taken over.
    lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(serverName() + u".lock"_qs));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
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
