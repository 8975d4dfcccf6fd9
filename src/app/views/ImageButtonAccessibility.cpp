/*
 * Gives screen readers a push-button interface for two hand-painted widget classes that Qt would
 * otherwise describe as plain widgets. Once installed, the factory is asked by Qt for an interface
 * when an object needs one, and it wraps either class in the same adapter. The adapter knows the
 * button only through two callbacks, one to ask whether it is enabled and one to press it.
 */
#include "app/views/ImageButtonAccessibility.h"

#include "app/views/ImageButton.h"
#include "app/views/RateButton.h"

#include <QAccessibleWidget>

#include <functional>

namespace orbalo {

namespace {

class ImageButtonAccessible : public QAccessibleWidget {
public:
    ImageButtonAccessible(QWidget* widget, std::function<bool()> enabled, std::function<void()> press)
        : QAccessibleWidget(widget, QAccessible::Button), enabled_(std::move(enabled)), press_(std::move(press))
    {
    }

    // Overrides the base class's disabled flag, which follows QWidget::isEnabled alone and misses
    // the button's own enabled state.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.disabled = !acts();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // A press emits the button's signal directly, without the mouse handlers, so no pressed image
    // appears. The state is checked again here because it may have changed since the reader last
    // asked.
    void doAction(const QString& name) override
    {
        if (name == pressAction() && acts())
            press_();
    }

private:
    // The button shows itself enabled and the pointer can reach it: it is not
    // within a disabled part of the window (a modal window is up, for one).
    bool acts() const { return enabled_() && widget()->isEnabled(); }

    std::function<bool()> enabled_;
    std::function<void()> press_;
};

QAccessibleInterface* imageButtonFactory(const QString&, QObject* object)
{
    if (auto* b = qobject_cast<ImageButton*>(object))
        return new ImageButtonAccessible(
            b, [b] { return b->enabled(); }, [b] { emit b->triggered(b); });
    if (auto* c = qobject_cast<RateButton*>(object))
        return new ImageButtonAccessible(
            c, [c] { return c->enabled(); }, [c] { emit c->triggered(c); });
    // Null tells Qt that this factory does not handle the object.
    return nullptr;
}

} // namespace

namespace imagebuttons {

void installAccessibility()
{
    // A local static is initialised once, so repeated calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(imageButtonFactory);
        return true;
    }();
    (void)installed;
}

} // namespace imagebuttons

} // namespace orbalo
