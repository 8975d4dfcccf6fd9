/*
 * Queues work on the application object's thread, or runs it inline when there is no such object;
 * an empty function is dropped.
 */
#include "extract/MainThreadDispatch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orbalo {

namespace extract {

void dispatchAsyncToMainThread(std::function<void()> work)
{
    if (!work)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    work();
}

} // namespace extract

} // namespace orbalo
