/*
 * Collects the top-level windows that can be offered for sharing and gives them display names.
 * Windows come from the platform layer, or from a replacement source once one is set. A refresh
 * empties the list and filters every window by visibility, decoration, class and title. Only ids
 * are kept, so a name is looked up anew on each request.
 */
#include "kvsharemanage.h"

#include <QAtomicPointer>
#include <QDebug>
#include <QMutex>

namespace {

QAtomicPointer<KvShareManage> s_instance;
QMutex s_instanceMutex;
KvShareManage::WindowSource s_windowSource;

// Whether the window passes everything but the title comparison with the
// client's own name.
bool passesFilters(const platform::TopLevelWindow &window)
{
    if (!window.visible || !window.decorated)
        return false;
    const auto has = [](const QString &text, const char *word) {
        return text.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    // The words match as substrings in any case, so "Report - Word" is dropped for its title.
    return !has(window.className, "ApplicationFrameWindow") && !has(window.title, "word") && !has(window.title, "excel")
        && !has(window.title, "PowerPoint") && !has(window.className, "TXGuiFoundation");
}

} // namespace

KvShareManage *KvShareManage::instance()
{
    if (KvShareManage *manage = s_instance.loadAcquire())
        return manage;
    QMutexLocker locker(&s_instanceMutex);
    // Checked again under the lock, as another thread may have created the object since the first
    // look.
    if (!s_instance.loadAcquire())
        s_instance.storeRelease(new KvShareManage);
    return s_instance.loadAcquire();
}

void KvShareManage::release()
{
    QMutexLocker locker(&s_instanceMutex);
    // The pointer is swapped out before the delete, so a second release deletes null, which does
    // nothing, and the next instance() makes a new object. Pointers fetched earlier are invalid
    // from here on.
    delete s_instance.fetchAndStoreOrdered(nullptr);
}

void KvShareManage::setWindowSourceForTesting(WindowSource source)
{
    s_windowSource = std::move(source);
}

QList<platform::TopLevelWindow> KvShareManage::currentWindows()
{
    return s_windowSource ? s_windowSource() : platform::NativeWindows::topLevelWindows();
}

bool KvShareManage::isShareable(const platform::TopLevelWindow &window, const QString &ownTitle)
{
    // Unlike the word filters, this compares the whole title and its case.
    return passesFilters(window) && window.title != ownTitle;
}

void KvShareManage::RefreashWndInfo()
{
    qDebug() << "[KvShareManage] RefreashWndInfo...";
    m_windows.clear();
    for (const platform::TopLevelWindow &window : currentWindows())
        enumWindowsProc(window, &m_windows);
}

bool KvShareManage::enumWindowsProc(const platform::TopLevelWindow &window, QList<quint32> *list)
{
    // Windows that fail the style test are dropped without a word.
    if (!window.visible || !window.decorated)
        return true;
    qDebug().noquote().nospace() << "RefreashWndInfo strClassName: " << window.className
                                 << " strWindowText: " << window.title << " hWnd: " << Qt::hex << window.id;
    // The name passes through tr(), so its translation has to equal the client's real window title
    // for the client to be left out.
    if (!isShareable(window, tr("Orbel")))
        return true;
    qDebug().noquote().nospace() << "RefreashWndInfo append " << window.title;
    list->append(window.id);
    return true;
}

QString KvShareManage::getWndName(quint32 window) const
{
    platform::TopLevelWindow described;
    bool found = false;
    if (s_windowSource) {
        for (const platform::TopLevelWindow &candidate : s_windowSource()) {
            if (candidate.id == window) {
                described = candidate;
                found = true;
                break;
            }
        }
    }
    // An id the replacement source does not know is still looked up in the platform layer.
    if (!found)
        described = platform::NativeWindows::window(window);
    qDebug().noquote().nospace() << "strClassName: " << described.className << " strWindowText: " << described.title;
    // The class of Windows Explorer's folder windows: a folder titled "Documents" is shown as
    // "file-Documents" unless translated.
    if (described.className == QLatin1String("CabinetWClass"))
        return tr("file-%1").arg(described.title);
    return described.title;
}
