/*
 * Mirrors a toolkit-free form as Qt widgets on a canvas and turns the user's actions on them back
 * into form events. The constructor makes one widget per control, wires its signals and copies the
 * control's state into it; later changes come in through the observer calls and Apply, which
 * updates only what the change flags name. In the other direction, widget signals and focus events
 * go out through Send, which drops them while m_applying is set, so that the form's own changes do
 * not come back as input. Both directions rely on the two id and widget maps that Create fills.
 */
#include "app/binder/FormView.h"

#include "app/EditFieldCommands.h"
#include "app/binder/FormWidgets.h"
#include "app/binder/UserActionGuard.h"
#include "platform/config/ProductConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace trelk::binder {

namespace {

using pages::Control;
using pages::ControlId;
using pages::ControlKind;
using pages::FormEvent;

QColor ToQColor(pages::Colour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Right alignment wins when a control carries both styles, and left is the default. The text is
// centred vertically in each case.
Qt::Alignment AlignmentOf(const Control& control)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (control.HasStyle(pages::kAlignRight))
        horizontal = Qt::AlignRight;
    else if (control.HasStyle(pages::kAlignCentre))
        horizontal = Qt::AlignHCenter;
    return horizontal | Qt::AlignVCenter;
}

// The rows of a list box or a table that are selected, in rising order.
std::vector<int> SelectedRows(QAbstractItemView* view)
{
    std::vector<int> rows;
    // Qt lists a row here only when all its columns are selected, which holds for tables because
    // ApplySelection selects with the Rows flag.
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt promises no order for the selected rows. Connect takes the front of this list as the
    // lowest row, so the sort is needed.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

FormView::FormView(pages::Form& form, QWidget* parent) : QScrollArea(parent), m_form(form)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll area must leave the canvas size alone, because ApplyCanvasSize works it out from
    // the form's scroll size.
    setWidgetResizable(false);
    // The keyboard goes straight to the page's controls; the scroll area itself is no stop.
    setFocusPolicy(Qt::NoFocus);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    QPalette white = m_canvas->palette();
    white.setColor(QPalette::Window, ToQColor(pages::kPageBackground));
    m_canvas->setPalette(white);
    m_canvas->setAutoFillBackground(true);
    viewport()->setPalette(white);
    viewport()->setAutoFillBackground(true);
    // The scroll area takes ownership of the canvas, and the control widgets are children of the
    // canvas. The pointers in m_widgets and m_ids therefore own nothing and need no deleting.
    setWidget(m_canvas);
    // The scale and the picture directory must be set before the loop below, since Create applies
    // each control's rectangle and picture at once.
    m_scale = PageScale::For(*this);
    m_pictureDirectory = QString::fromStdString(config::InstallFilePath("lib"));

    for (ControlId id : m_form.Ids())
        Create(m_form.Get(id));
    ApplyTabOrder();
    ApplyCanvasSize();
    // Clicks that no control takes (on the background, a label or a frame) reach the canvas
    // or, beside and below it, the viewport.
    m_canvas->installEventFilter(this);
    viewport()->installEventFilter(this);
    // The view registers last, when each control already has its widget and the canvas has its
    // size, so change notices find a complete view.
    m_form.AddObserver(this);
}

FormView::~FormView()
{
    // Without this the form, which outlives the view, would go on calling a destroyed observer.
    m_form.RemoveObserver(this);
}

void FormView::SetPictureDirectory(const QString& directory)
{
    m_pictureDirectory = directory;
    // Pictures are loaded when they are applied, so the ones already shown must be applied again
    // to come from the new directory.
    for (const auto& [id, widget] : m_widgets) {
        if (m_form.Get(id).kind == ControlKind::Picture)
            Apply(id, pages::kChangedPicture);
    }
}

void FormView::SetResizeHandler(ResizeHandler handler)
{
    m_resizeHandler = std::move(handler);
    // A view that is already laid out may get no further resize event, so the handler is told the
    // current size at once. With no width yet, the first resize event does it instead.
    if (m_resizeHandler && viewport()->width() > 0)
        m_resizeHandler(m_scale.ToPage(viewport()->width()), m_scale.ToPage(viewport()->height()));
    // This comes after the handler call so that it uses the scroll size the handler leaves behind.
    ApplyCanvasSize();
}

QWidget* FormView::WidgetOf(ControlId id) const
{
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

ControlId FormView::IdOf(const QObject* widget) const
{
    // A drop-down's popup and a list's viewport belong to their control.
    for (const QObject* object = widget; object; object = object->parent()) {
        auto it = m_ids.find(object);
        if (it != m_ids.end())
            return it->second;
        // The canvas is the parent of all control widgets, so no control can be found above it.
        // The result 0 means that the widget belongs to no control of this form, and a null widget
        // gives 0 as well.
        if (object == m_canvas)
            break;
    }
    return 0;
}

QWidget* FormView::Create(const Control& control)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::HeadingBand:
    case ControlKind::Picture: {
        auto* label = new QLabel(m_canvas);
        // Text from the form is shown literally; Qt would otherwise detect and render markup in
        // it.
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Edit:
        widget = new GuardedLineEdit(m_canvas);
        break;
    case ControlKind::List:
        // One control kind covers two widgets: the list box style gives an open list, and without
        // it the control is a drop-down.
        if (control.HasStyle(pages::kListBox)) {
            auto* list = new QListWidget(m_canvas);
            list->setSelectionMode(control.HasStyle(pages::kMultiSelect)
                                       ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
            widget = list;
        } else {
            widget = new OpeningComboBox(m_canvas);
        }
        break;
    case ControlKind::CheckBox:
        widget = new QCheckBox(m_canvas);
        break;
    case ControlKind::Button:
        widget = new QPushButton(m_canvas);
        break;
    case ControlKind::GroupFrame:
        widget = new QGroupBox(m_canvas);
        break;
    case ControlKind::Table: {
        auto* table = new QTreeWidget(m_canvas);
        table->setRootIsDecorated(false);
        table->setUniformRowHeights(true);
        table->setAllColumnsShowFocus(true);
        table->setSelectionMode(control.HasStyle(pages::kMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                                      : QAbstractItemView::SingleSelection);
        widget = table;
        break;
    }
    }
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    // The main window's clipboard commands find the edit field's control by this property.
    widget->setProperty(app::kControlIdProperty, static_cast<uint>(control.id));
    // Both maps must be filled before the steps below: Apply finds the widget through m_widgets,
    // and the event filter finds the control through m_ids.
    m_widgets[control.id] = widget;
    m_ids[widget] = control.id;
    widget->installEventFilter(this);
    if (control.kind == ControlKind::GroupFrame)
        widget->lower(); // the controls inside stay on top of their frame
    Connect(control, widget);
    Apply(control.id, pages::kChangedAll); // visibility included
    return widget;
}

void FormView::Connect(const Control& control, QWidget* widget)
{
    const ControlId id = control.id;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // For edits, drop-downs, check boxes and buttons the signals chosen are those Qt emits for
        // user actions, not for setText, setCurrentIndex or setChecked. The item views below have
        // no such signal for selection and scrolling, so those handlers depend on m_applying.
        connect(edit, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { Send(FormEvent::Typed(id, text.toStdString())); });
    } else if (auto* combo = qobject_cast<OpeningComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this,
                [this, id](int index) { Send(FormEvent::Chosen(id, index)); });
        connect(combo, &OpeningComboBox::opened, this, [this, id] { Send(FormEvent::Opened(id)); });
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        connect(check, &QCheckBox::clicked, this,
                [this, id](bool checked) { Send(FormEvent::Ticked(id, checked)); });
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, id] { Send(FormEvent::Press(id)); });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        // The style is read once, here, so a later style change does not alter which event the
        // selection handler sends.
        const bool multi = control.HasStyle(pages::kMultiSelect);
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, id, view, multi] {
                    // Send has the same guard, but stopping here also avoids collecting rows while
                    // ApplyItems is emptying and refilling the model.
                    if (m_applying)
                        return;
                    // A multi-select view reports the whole set, for example rows 2 and 5. A
                    // single-select view reports its one row, or -1 when the selection has been
                    // cleared.
                    const std::vector<int> rows = SelectedRows(view);
                    if (multi)
                        Send(FormEvent::Selected(id, rows));
                    else
                        Send(FormEvent::Chosen(id, rows.empty() ? -1 : rows.front()));
                });
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this, id](const QModelIndex& index) { Send(FormEvent::DoubleClick(id, index.row())); });
        if (auto* table = qobject_cast<QTreeWidget*>(widget)) {
            connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, id, table] {
                if (m_applying)
                    return;
                // The item at the viewport's top left corner is the first visible row. An empty
                // table has no item there and reports 0.
                const QModelIndex top = table->indexAt(QPoint(0, 0));
                Send(FormEvent::Scroll(id, top.isValid() ? top.row() : 0));
            });
        }
    }
}

void FormView::Send(const FormEvent& event)
{
    // This also swallows focus events caused by Apply itself, as when it hides or disables the
    // widget that has the focus and Qt moves the focus elsewhere.
    if (m_applying)
        return;
    RunUserAction([&] { m_form.Send(event); });
}

void FormView::Apply(ControlId id, unsigned changes)
{
    QWidget* widget = WidgetOf(id);
    if (widget == nullptr)
        return;
    const Control& control = m_form.Get(id);
    // The old value is put back at the end rather than false, so that an Apply running inside
    // another one does not lift the outer guard too early.
    const bool wasApplying = m_applying;
    m_applying = true;
    if (changes & (pages::kChangedText | pages::kChangedPicture))
        ApplyText(control, widget);
    if (changes & pages::kChangedItems)
        ApplyItems(control, widget);
    // Refilling the items loses the widget's selection, so a change of items also brings the
    // selection back, and it has to run after ApplyItems.
    if (changes & (pages::kChangedItems | pages::kChangedSelection))
        ApplySelection(control, widget);
    if (changes & pages::kChangedChecked) {
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->setChecked(control.checked);
    }
    if (changes & pages::kChangedEnabled)
        widget->setEnabled(control.enabled);
    // A child widget added to a parent that is already on screen stays hidden until it is shown,
    // so controls added later depend on this call to appear.
    if (changes & pages::kChangedVisible)
        widget->setVisible(control.visible);
    if (changes & (pages::kChangedReadOnly | pages::kChangedStyle)) {
        if (auto* edit = qobject_cast<GuardedLineEdit*>(widget)) {
            edit->setReadOnly(control.readOnly);
            edit->setEchoMode(control.HasStyle(pages::kPassword) ? QLineEdit::Password : QLineEdit::Normal);
            // A limit of zero or less means that the form sets none; 32767 is QLineEdit's own
            // default. Setting it each time also lifts an earlier, smaller limit.
            edit->setMaxLength(control.maxLength > 0 ? control.maxLength : 32767);
            edit->SetPasteAllowed(!control.HasStyle(pages::kNoPaste));
            edit->setAlignment(AlignmentOf(control));
            edit->setInputMethodHints(control.HasStyle(pages::kNumeric) ? Qt::ImhFormattedNumbersOnly
                                                                        : Qt::ImhNone);
        }
        widget->setContextMenuPolicy(control.HasStyle(pages::kNoContextMenu) ? Qt::NoContextMenu
                                                                             : Qt::DefaultContextMenu);
    }
    if (changes & pages::kChangedRect)
        widget->setGeometry(m_scale.ToScreen(control.rect));
    if (changes & (pages::kChangedFont | pages::kChangedStyle))
        ApplyLook(control, widget);
    if (changes & pages::kChangedAccessible)
        widget->setAccessibleName(ToQString(control.accessibleName));
    m_applying = wasApplying;
}

void FormView::ApplyText(const Control& control, QWidget* widget)
{
    const QString text = ToQString(control.text);
    if (control.kind == ControlKind::Picture) {
        auto* label = static_cast<QLabel*>(widget);
        // The file is read again on each call. If it is missing or unreadable the pixmap is null
        // and the label is left empty; otherwise the picture is fitted into the control's scaled
        // rectangle with its proportions kept.
        QPixmap picture(m_pictureDirectory + QLatin1Char('/') + ToQString(control.picture));
        label->setAlignment(Qt::AlignCenter);
        label->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(m_scale.ToScreen(pages::Size{control.rect.width,
                                                                                        control.rect.height}),
                                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Equal text is left alone because setText would move the cursor to the end and drop the
        // selection and the undo history, even when the page merely echoes what was typed.
        if (edit->text() != text) {
            // Keep the cursor where the user was typing when a page adjusts the text: when the
            // page removed characters (a filter dropping what was just typed), the cursor moves
            // back by as many, so it stays behind the last character the user kept.
            const int cursor = edit->cursorPosition();
            // If the user types "12a" with the cursor at 3 and the page sets "12", one character
            // was removed and the cursor goes to 2. If the page makes the text longer, nothing
            // counts as removed and the cursor keeps its position; the clamp keeps it inside the
            // new text.
            const int removed = std::max(0, static_cast<int>(edit->text().size() - text.size()));
            edit->setText(text);
            if (edit->hasFocus())
                edit->setCursorPosition(std::clamp(cursor - removed, 0, static_cast<int>(text.size())));
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setText(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        frame->setTitle(text);
    }
}

void FormView::ApplyItems(const Control& control, QWidget* widget)
{
    QStringList items;
    for (const std::string& item : control.items)
        items << ToQString(item);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->clear();
        combo->addItems(items);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        list->clear();
        list->addItems(items);
    } else if (auto* table = qobject_cast<QTreeWidget*>(widget)) {
        table->clear();
        QStringList headings;
        for (const pages::TableColumn& column : control.columns)
            headings << ToQString(column.heading);
        // A table without columns still gets one, with its header hidden, so that the first cell
        // of each row can be shown.
        table->setColumnCount(std::max(1, static_cast<int>(headings.size())));
        table->setHeaderLabels(headings);
        table->setHeaderHidden(headings.isEmpty());
        table->header()->setStretchLastSection(false);
        for (int c = 0; c < static_cast<int>(control.columns.size()); ++c) {
            const int width = control.columns[static_cast<std::size_t>(c)].width;
            // A column without a width, and the last column, take what the others leave (a
            // last column as wide as the table would otherwise overflow its frame).
            const bool last = c + 1 == static_cast<int>(control.columns.size());
            // With widths 100, 200 and 150, the first two columns get their scaled widths and can
            // be dragged by the user, while the third stretches. A table with a single column
            // always stretches it.
            if (width > 0 && !last) {
                table->header()->setSectionResizeMode(c, QHeaderView::Interactive);
                table->setColumnWidth(c, m_scale.ToScreen(width));
            } else {
                table->header()->setSectionResizeMode(c, QHeaderView::Stretch);
            }
        }
        QList<QTreeWidgetItem*> rows;
        for (const auto& cells : control.rows) {
            auto* row = new QTreeWidgetItem;
            for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
                row->setText(c, ToQString(cells[static_cast<std::size_t>(c)]));
                // A row may have more cells than there are columns, so the index is checked before
                // the column's alignment is read.
                if (c < static_cast<int>(control.columns.size()) &&
                    control.columns[static_cast<std::size_t>(c)].alignRight)
                    row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            }
            rows << row;
        }
        table->addTopLevelItems(rows);
    }
}

void FormView::ApplySelection(const Control& control, QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An index of -1 leaves the drop-down with no entry chosen.
        combo->setCurrentIndex(control.selection);
        return;
    }
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (view == nullptr)
        return;
    QItemSelectionModel* selection = view->selectionModel();
    selection->clearSelection();
    QAbstractItemModel* model = view->model();
    // The highlighted rows come from selections alone. Rows outside the model are skipped, so a
    // selection that is older than the items does no harm to the view.
    for (int row : control.selections) {
        if (row >= 0 && row < model->rowCount())
            selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // NoUpdate moves only the current row, where the keyboard continues from, and leaves the
    // highlighted rows as set above. With selections 1 and 3 and selection 3, both rows stay
    // highlighted and row 3 is current.
    if (control.selection >= 0 && control.selection < model->rowCount())
        selection->setCurrentIndex(model->index(control.selection, 0), QItemSelectionModel::NoUpdate);
    if (auto* table = qobject_cast<QTreeWidget*>(widget)) {
        // The scroll bar's handler ignores the movement this causes, because Apply has set
        // m_applying.
        if (control.topRow > 0 && control.topRow < table->topLevelItemCount())
            table->scrollToItem(table->topLevelItem(control.topRow), QAbstractItemView::PositionAtTop);
    }
}

void FormView::ApplyLook(const Control& control, QWidget* widget)
{
    // Font and palette start from the view's own on each call, not from the widget's, so a control
    // that loses its heading role or warning style goes back to the plain look.
    QFont font = this->font();
    if (control.font == pages::FontRole::Heading) {
        font.setWeight(static_cast<QFont::Weight>(pages::kHeadingFontWeight));
        font.setPointSizeF(pages::kHeadingFontPoints);
    } else if (control.font == pages::FontRole::SubHeading) {
        font.setWeight(static_cast<QFont::Weight>(pages::kSubHeadingFontWeight));
        font.setPointSizeF(pages::kSubHeadingFontPoints);
    }
    widget->setFont(font);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(pages::kPageBackground));
    // The band's colours take precedence: a control with a band does not get the warning colour
    // even if it has that style.
    if (control.band) {
        palette.setColor(QPalette::Window, ToQColor(pages::kHeadingBandFill));
        palette.setColor(QPalette::WindowText, ToQColor(pages::kHeadingBandText));
    } else if (control.HasStyle(pages::kWarningText)) {
        palette.setColor(QPalette::WindowText, ToQColor(pages::kWarningTextColour));
    }
    widget->setPalette(palette);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Only a band paints its own background; other labels let the canvas show through.
        label->setAutoFillBackground(control.band);
        label->setAlignment(control.kind == ControlKind::Picture ? Qt::AlignCenter : AlignmentOf(control));
        // The band's text is set in by 6 page pixels, which is 9 on screen at a scale of 1.5. For
        // other labels -1 restores Qt's automatic indent.
        label->setIndent(control.band ? m_scale.ToScreen(6) : -1);
        label->setFocusPolicy(Qt::NoFocus);
    }
}

void FormView::ApplyTabOrder()
{
    QWidget* previous = nullptr;
    QWidget* lastLabel = nullptr;
    // The whole chain is built anew on each call, so a control added later gets its proper place
    // between its neighbours.
    for (ControlId id : m_form.TabOrder()) {
        QWidget* widget = WidgetOf(id);
        const Control& control = m_form.Get(id);
        // A label waits for the next control that can take the focus and becomes its label there.
        // Of two labels in a row, the later one gets the control.
        if (control.kind == ControlKind::Label) {
            lastLabel = widget;
            continue;
        }
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus ||
            control.kind == ControlKind::GroupFrame || control.kind == ControlKind::HeadingBand ||
            control.kind == ControlKind::Picture)
            continue;
        // A label's mnemonic moves the focus to the control it names.
        if (lastLabel != nullptr) {
            static_cast<QLabel*>(lastLabel)->setBuddy(widget);
            lastLabel = nullptr;
        }
        // Qt's tab order is set pair by pair, so for controls A, B and C the calls must come as
        // A-B and then B-C.
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void FormView::ApplyCanvasSize()
{
    const QSize wanted = m_scale.ToScreen(m_form.ScrollSize());
    const QSize shown = viewport()->size();
    // The larger value wins in each direction. A page of 600 by 900 in a viewport of 800 by 500
    // gives a canvas of 800 by 900, which fills the width and scrolls only vertically.
    m_canvas->resize(std::max(wanted.width(), shown.width()), std::max(wanted.height(), shown.height()));
}

void FormView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_resizeHandler)
        RunUserAction([&] {
            // The handler gets page pixels, the unit of the form's rectangles: at a scale of 1.25,
            // a viewport 1000 wide is reported as 800.
            m_resizeHandler(m_scale.ToPage(viewport()->width()), m_scale.ToPage(viewport()->height()));
        });
    ApplyCanvasSize();
}

bool FormView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_canvas || watched == viewport()) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Send(FormEvent::BackgroundClick());
        return false;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A drop-down opening, a message box or another window taking the focus for a while
        // is no move of the user's focus on the page: the field is not left (a page showing
        // a message when a field is left would otherwise be told again by its own box).
        const bool passing = reason == Qt::PopupFocusReason ||
                             (reason == Qt::ActiveWindowFocusReason && event->type() == QEvent::FocusOut);
        const ControlId id = IdOf(watched);
        // Coming back from another window does send Focused, although no Left was sent when the
        // window lost the focus, so the two events need not arrive in pairs.
        if (id != 0 && !passing) {
            if (event->type() == QEvent::FocusIn) {
                Send(FormEvent::Focused(id));
            } else {
                // Qt has already switched its focus widget when FocusOut is delivered, so this
                // names the control that gains the focus. It is 0 when the focus goes to something
                // outside this form.
                const ControlId to = IdOf(QApplication::focusWidget());
                Send(FormEvent::Left(id, to));
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void FormView::OnControlAdded(const pages::Form& /*form*/, ControlId id)
{
    Create(m_form.Get(id));
    ApplyTabOrder();
}

void FormView::OnControlChanged(const pages::Form& /*form*/, ControlId id, unsigned changes)
{
    Apply(id, changes);
}

void FormView::OnFocusRequested(const pages::Form& /*form*/, ControlId id, bool selectAll)
{
    QWidget* widget = WidgetOf(id);
    if (widget == nullptr)
        return;
    // This reason does not count as passing in eventFilter, so a focus move requested by the form
    // is reported back as Left and Focused, just like one made by the user.
    widget->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(widget);
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && selectAll)
        edit->selectAll();
}

void FormView::OnScrollSizeChanged(const pages::Form& /*form*/)
{
    ApplyCanvasSize();
}

} // namespace trelk::binder
