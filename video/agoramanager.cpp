#include "agoramanager.h"

#include <QDebug>

AgoraManager *AgoraManager::instance()
{
    // Lives to the end of the process, as the engine does.
    static AgoraManager *manager = new AgoraManager;
    return manager;
}

void AgoraManager::init(AgoraMainView *view)
{
    qDebug() << "[AgoraManager] init, view:" << view;
}

void AgoraManager::joinClass()
{
    qDebug() << "[AgoraManager] ----join class----";
}

void AgoraManager::exitClass()
{
    qDebug() << "[AgoraManager] exitClass...";
}

void AgoraManager::beginClassSession()
{
    qDebug() << "[AgoraManager] beginClassSession";
}

void AgoraManager::endClassSession()
{
    qDebug() << "[AgoraManager] endClassSession";
}

void AgoraManager::stopLocalPreview()
{
    qDebug() << "[AgoraManager] stopLocalPreview";
}

void AgoraManager::setMirrorMode()
{
    qDebug() << "[AgoraManager] setMirrorMode";
}

void AgoraManager::bindAgoraRederView(int uid)
{
    qDebug() << "[AgoraManager] --bindAgoraRederView-- uid:" << uid;
}

void AgoraManager::unBindAgoraRederView(int uid)
{
    qDebug() << "[AgoraManager] --unBindAgoraRederView-- uid:" << uid;
}

void AgoraManager::setShareStreamActive(bool active)
{
    qDebug() << "[AgoraManager] setShareStreamActive:" << active;
}

void AgoraManager::setUserLayout()
{
    qDebug() << "[AgoraManager] setUserLayout";
}

void AgoraManager::pushCameraLayout_webrtc(int layoutType)
{
    qDebug() << "[AgoraManager] pushCameraLayout_webrtc:" << layoutType;
}

void AgoraManager::updateLocalPreview()
{
    qDebug() << "[AgoraManager] --updateLocalPreview--";
}

void AgoraManager::onOpenCamera()
{
    qDebug() << "[AgoraManager] onOpenCamera...";
}

void AgoraManager::onCloseCamera()
{
    qDebug() << "[AgoraManager] onCloseCamera...";
}

void AgoraManager::onOpenAudio()
{
    qDebug() << "[AgoraManager] onOpenAudio";
}

void AgoraManager::onCloseAudio()
{
    qDebug() << "[AgoraManager] onCloseAudio";
}
