/*
 * Turns a page's static layout table into final positions on a form, all through the form's own
 * setters. The table is cut into runs, and an offset, the distance by which later controls move
 * up, is carried from run to run. HideInsideHiddenFrames has to come before Collapse, which closes
 * gaps only for controls already hidden. Collapse has to come before Centre, because it takes its
 * starting offset from the title's y and Centre overwrites that. ScrollSizeFor measures the
 * result, so it goes last.
 */
#include "pages/FormLayout.h"

#include <algorithm>
#include <utility>

namespace trelk::pages::layout {

namespace {

// A run: consecutive entries of one column, ended by a run break, a change of column or the
// end of the table.
struct Run {
    LayoutColumn column;
    // Points into the table's own storage, so the table must outlive the run.
    std::vector<const LayoutEntry*> entries;
};

std::vector<Run> RunsOf(LayoutTable table)
{
    std::vector<Run> runs;
    Run current{LayoutColumn::Full, {}};
    for (const LayoutEntry& entry : Entries(table)) {
        if (entry.kind == LayoutKind::RunBreak) {
            // A break at the start of a run has nothing to end.
            if (!current.entries.empty())
                runs.push_back(std::exchange(current, Run{entry.column, {}}));
            continue;
        }
        if (!current.entries.empty() && entry.column != current.column)
            runs.push_back(std::exchange(current, Run{entry.column, {}}));
        // The first entry sets the run's column, so whatever column a run break carries has no
        // effect.
        current.column = entry.column;
        current.entries.push_back(&entry);
    }
    if (!current.entries.empty())
        runs.push_back(std::move(current));
    return runs;
}

// Moves a run's controls up by the running offset and lets hidden ones hand their place on;
// answers the offset the run ends with.
int CollapseRun(Form& form, const Run& run, int offset)
{
    for (std::size_t k = 0; k < run.entries.size(); ++k) {
        const LayoutEntry& entry = *run.entries[k];
        if (!form.Has(entry.id))
            continue;
        // A fixed entry stays put even when hidden, and the entries after it start again from
        // offset 0.
        if (entry.fixed) {
            offset = 0;
            continue;
        }
        if (offset != 0)
            form.Move(entry.id, 0, -offset);
        const Control& control = form.Get(entry.id);
        if (control.visible)
            continue;
        const LayoutEntry* next = nullptr;
        for (std::size_t n = k + 1; n < run.entries.size() && !next; ++n) {
            if (form.Has(run.entries[n]->id))
                next = run.entries[n];
        }
        // The control has already moved but the next one has not, so the difference puts the next
        // one exactly in its place. Hidden at 100 with offset 10, it now stands at 90; a next
        // control at 125 gets offset 35 and also lands at 90.
        if (next == nullptr)
            offset += control.rect.height + kMargin;
        else
            offset = form.Get(next->id).rect.y - control.rect.y;
    }
    return offset;
}

} // namespace

LayoutTable Entries(LayoutTable table)
{
    // Only the id is tested, so a run break needs a non-zero id too, or it would end the table.
    auto end = std::find_if(table.begin(), table.end(), [](const LayoutEntry& e) { return e.id == 0; });
    return table.first(static_cast<std::size_t>(end - table.begin()));
}

ControlId TitleOf(LayoutTable table)
{
    LayoutTable entries = Entries(table);
    return entries.empty() ? 0 : entries.front().id;
}

std::vector<ControlId> TableOrder(LayoutTable table)
{
    std::vector<ControlId> ids;
    for (const LayoutEntry& entry : Entries(table)) {
        if (std::find(ids.begin(), ids.end(), entry.id) == ids.end())
            ids.push_back(entry.id);
    }
    return ids;
}

// Call it once per layout: a second call would count a hidden last control again and pull the
// following runs up further.
void Collapse(Form& form, LayoutTable table)
{
    const ControlId title = TitleOf(table);
    if (title == 0 || !form.Has(title))
        return;
    // The title is in the first run and moves with it: at y 40 the offset is 25, which brings it
    // to 15.
    int offset = form.Get(title).rect.y - kMargin;

    const std::vector<Run> runs = RunsOf(table);
    for (std::size_t i = 0; i < runs.size();) {
        if (runs[i].column == LayoutColumn::Full) {
            offset = CollapseRun(form, runs[i], offset);
            ++i;
            continue;
        }
        // A two-column section: its runs all start from the offset that entered it; it
        // passes on the smallest offset any of them ends with, so the section shrinks only by
        // what every column lost. A left run after a right one starts the next section.
        const int entering = offset;
        bool hasLeft = false;
        int leaving = 0;
        // Without this flag the initial 0 would take part in the minimum and cap every section's
        // offset.
        bool first = true;
        std::size_t j = i;
        for (; j < runs.size() && runs[j].column != LayoutColumn::Full; ++j) {
            if (j > i && runs[j].column == LayoutColumn::Left && runs[j - 1].column == LayoutColumn::Right)
                break;
            hasLeft |= runs[j].column == LayoutColumn::Left;
            const int final = CollapseRun(form, runs[j], entering);
            leaving = first ? final : std::min(leaving, final);
            first = false;
        }
        // A section with only right runs never passes on a positive offset, so what follows it is
        // not pulled up.
        if (!hasLeft)
            leaving = std::min(leaving, 0);
        // Entering with 10 and leaving with 45 on the left and 30 on the right gives a shrink of
        // 20.
        const int shrink = leaving - entering;
        if (shrink > 0) {
            for (std::size_t r = i; r < j; ++r) {
                for (const LayoutEntry* entry : runs[r].entries) {
                    if (entry->kind != LayoutKind::GroupFrame || !form.Has(entry->id))
                        continue;
                    Rect rect = form.Get(entry->id).rect;
                    // A frame that would be left with no height keeps its full size.
                    if (rect.height - shrink <= 0)
                        continue;
                    rect.height -= shrink;
                    form.SetRect(entry->id, rect);
                }
            }
        }
        offset = leaving;
        i = j;
    }
}

void HideInsideHiddenFrames(Form& form, LayoutTable table)
{
    for (const LayoutEntry& entry : Entries(table)) {
        if (entry.kind != LayoutKind::GroupFrame || !form.Has(entry.id) || form.IsVisible(entry.id))
            continue;
        const Rect frame = form.Get(entry.id).rect;
        // Goes through the whole form, so controls missing from the table are hidden too.
        for (ControlId id : form.Ids()) {
            if (id != entry.id && frame.Contains(form.Get(id).rect))
                form.SetVisible(id, false);
        }
    }
}

Rect VisibleUnion(const Form& form, LayoutTable table)
{
    Rect united;
    const ControlId title = TitleOf(table);
    for (ControlId id : TableOrder(table)) {
        if (id == title || !form.Has(id))
            continue;
        const Control& control = form.Get(id);
        if (control.visible)
            united = united.United(control.rect);
    }
    return united;
}

void Centre(Form& form, LayoutTable table, int pageWidth)
{
    const ControlId title = TitleOf(table);
    if (title == 0 || !form.Has(title))
        return;
    const Rect united = VisibleUnion(form, table);
    int width = united.width + 2 * kMargin;
    if (width < pageWidth)
        width = pageWidth - 2 * kMargin;

    // The shift is measured between title centres, so controls keep their place relative to the
    // title. With page width 800 and a union 600 wide, the title becomes 770 wide with its centre
    // at 400.
    const Rect old = form.Get(title).rect;
    const int oldCentre = old.x + old.width / 2;
    const int newCentre = kMargin + width / 2;
    form.SetRect(title, Rect{kMargin, kMargin, width, kTitleHeight});
    if (oldCentre == newCentre)
        return;
    // Move is relative, so each id must come up just once; hidden controls shift as well.
    for (ControlId id : TableOrder(table)) {
        if (id != title && form.Has(id))
            form.Move(id, newCentre - oldCentre, 0);
    }
}

Size ScrollSizeFor(const Form& form, LayoutTable table)
{
    const ControlId title = TitleOf(table);
    const Rect united = VisibleUnion(form, table);
    if (title == 0 || !form.Has(title))
        return {united.width + 2 * kMargin, united.Bottom() + kScrollExtra};
    // A title ending at 43 above a union from 50 to 400 gives a height of 400 - 43 + 58 = 415.
    const int top = std::min(united.y, form.Get(title).rect.Bottom());
    return {united.width + 2 * kMargin, united.Bottom() - top + kScrollExtra};
}

} // namespace trelk::pages::layout
