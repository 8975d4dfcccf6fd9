/*
 * Fills a two-column table, keys and their effect, from the list that keyboardShortcuts returns,
 * and shows it in a window that does not block the rest of the program. show keeps track of the
 * one open window, which deletes itself on closing.
 */
#include "app/help/KeyboardShortcutsWindow.h"

#include "app/commands/CommandTable.h"
#include "common/Localization.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbalo {

namespace keyboardshortcuts {

QDialog* makeWindow(QWidget* parent)
{
    auto* window = new QDialog(parent);
    window->setWindowTitle(localizedText("SHORTCUTS_TITLE"));
    window->setAccessibleName(localizedText("SHORTCUTS_TITLE"));
    auto* column = new QVBoxLayout(window);
    const auto lines = keyboardShortcuts();
    auto* table = new QTableWidget(int(lines.size()), 2, window);
    table->setAccessibleName(localizedText("SHORTCUTS_TITLE"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setShowGrid(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    // Cells can be neither edited nor selected, but the table still takes the focus so that it can
    // be scrolled by keyboard.
    table->setFocusPolicy(Qt::StrongFocus);
    for (int row = 0; row < int(lines.size()); ++row) {
        auto* keys = new QTableWidgetItem(lines[size_t(row)].keys);
        QFont bold = keys->font();
        bold.setBold(true);
        keys->setFont(bold);
        table->setItem(row, 0, keys);
        table->setItem(row, 1, new QTableWidgetItem(lines[size_t(row)].does));
    }
    // Has to follow the filling of the rows and precede the minimum size, which is worked out from
    // these widths.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // The height fits all rows up to 640: at 25 per row, 10 rows need 256, while 30 rows would
    // need 756 and get 640, leaving the rest to scrolling.
    table->setMinimumSize(table->columnWidth(0) + table->columnWidth(1) + 24,
                          std::min(640, table->rowHeight(0) * int(lines.size()) + 6));
    table->setCurrentItem(nullptr); // no cell looks chosen
    column->addWidget(table);
    auto* note = new QLabel(localizedText("SHORTCUTS_NOTE"), window);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(UiText::tr("Close"));
    // Close has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
    column->addWidget(buttons);
    return window;
}

void show(QWidget* parent)
{
    // QPointer becomes null when the closed window is deleted, so the next call builds a new one.
    static QPointer<QDialog> shown;
    if (!shown) {
        shown = makeWindow(parent);
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

} // namespace keyboardshortcuts

} // namespace orbalo
