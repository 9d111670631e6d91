/*
 * Wraps each estimate change in a QUndoCommand pushed onto one undo stack. Row additions, removals
 * and replacements keep the table's RowChange, a stage change keeps both stage indexes, and a load
 * or new estimate keeps the whole state before and after. Each change is made first and then
 * pushed as already done, so pushing never repeats it. Undo and redo call back into the Estimator
 * or the applyState hook, and every move of the stack index emits changed(). The stack's clean
 * mark tells whether the estimate differs from the saved one.
 */
#include "ui/estimate_editor.h"

#include "engine/estimator.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <utility>

namespace vertix {

namespace {

// A change already made when it is pushed: the stack's first redo() only records it.
class AlreadyDone : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

    // push() calls redo() once right away. The flag makes that first call a no-op, since the
    // change is already in force, and only later redos, after an undo, make the change again.
    // Without the flag every pushed change would be applied twice.
    void redo() final {
        if (m_done)
            redoAgain();
        m_done = true;
    }

protected:
    virtual void redoAgain() = 0;

private:
    bool m_done = false;
};

class RowCommand final : public AlreadyDone {
public:
    RowCommand(Estimator& estimator, EstimateTable::RowChange change, const QString& text)
        : AlreadyDone(text), m_estimator(estimator), m_change(std::move(change)) {}
    void undo() override { m_estimator.undo(m_change); }
    void redoAgain() override { m_estimator.redo(m_change); }

private:
    Estimator& m_estimator;
    EstimateTable::RowChange m_change;
};

class StageCommand final : public AlreadyDone {
public:
    StageCommand(Estimator& estimator, const std::function<void(int)>& show, int before, int after)
        : AlreadyDone(QStringLiteral("смену стадии")), m_estimator(estimator), m_show(show),
          m_before(before), m_after(after) {}
    void undo() override { apply(m_before); }
    void redoAgain() override { apply(m_after); }

private:
    // Undo and redo move the stage list along with the estimator, so the list never shows the
    // other stage.
    void apply(int stage) {
        if (m_show)
            m_show(stage);
        m_estimator.changeStage(stage);
    }
    Estimator& m_estimator;
    std::function<void(int)> m_show;
    int m_before;
    int m_after;
};

class WholeCommand final : public AlreadyDone {
public:
    WholeCommand(const std::function<void(const EstimateState&)>& apply, EstimateState before,
                 EstimateState after, const QString& text)
        : AlreadyDone(text), m_apply(apply), m_before(std::move(before)),
          m_after(std::move(after)) {}
    void undo() override { m_apply(m_before); }
    void redoAgain() override { m_apply(m_after); }

private:
    std::function<void(const EstimateState&)> m_apply;
    EstimateState m_before;
    EstimateState m_after;
};

} // namespace

EstimateEditor::EstimateEditor(Estimator& estimator, Hooks hooks, QObject* parent)
    : QObject(parent), m_estimator(estimator), m_hooks(std::move(hooks)),
      m_stack(new QUndoStack(this)) {
    connect(m_stack, &QUndoStack::indexChanged, this, &EstimateEditor::changed);
}

bool EstimateEditor::add() {
    EstimateTable::RowChange change;
    // When nothing changes, the estimator returns false and no step is pushed. Otherwise change
    // holds what it did, for later undo and redo.
    if (!m_estimator.add({}, &change))
        return false;
    m_stack->push(
        new RowCommand(m_estimator, std::move(change), QStringLiteral("добавление строки")));
    return true;
}

bool EstimateEditor::remove(std::optional<std::size_t> selectedRow) {
    EstimateTable::RowChange change;
    if (!m_estimator.remove(selectedRow, &change))
        return false;
    m_stack->push(
        new RowCommand(m_estimator, std::move(change), QStringLiteral("удаление строки")));
    return true;
}

bool EstimateEditor::replace(std::size_t row) {
    EstimateTable::RowChange change;
    if (!m_estimator.replace(row, &change))
        return false;
    m_stack->push(
        new RowCommand(m_estimator, std::move(change), QStringLiteral("изменение строки")));
    return true;
}

void EstimateEditor::changeStage(int stage) {
    const int before = m_estimator.table().stageIndex();
    m_estimator.changeStage(stage);
    // A step is pushed only if the stage really moved to the one asked for. Example: with before =
    // 2, asking for 2, or for a stage the estimator refused (its index still 2), leaves the stack
    // as it was.
    if (stage != before && stage == m_estimator.table().stageIndex())
        m_stack->push(new StageCommand(m_estimator, m_hooks.showStage, before, stage));
}

bool EstimateEditor::replaceWhole(const QString& text,
                                  const std::function<EstimateState()>& capture,
                                  const std::function<bool()>& change) {
    // The state is captured before the change and again after it; a failed change pushes nothing.
    EstimateState before = capture();
    if (!change())
        return false;
    m_stack->push(new WholeCommand(m_hooks.applyState, std::move(before), capture(), text));
    return true;
}

bool EstimateEditor::isModified() const {
    // The stack is clean at the index last marked by setClean, and undoing or redoing back to that
    // index makes it clean again.
    return !m_stack->isClean();
}

void EstimateEditor::markSaved() {
    m_stack->setClean();
}

} // namespace vertix
