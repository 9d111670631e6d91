#pragma once

#include "common/key_values.h"
#include "engine/estimate_table.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class QUndoStack;

namespace vertix {

class Estimator;

// The whole estimate as one state: its rows (with their numbers and settings) and its settings,
// stage, book, VAT rate and coefficients among them. A load or a new estimate replaces it.
struct EstimateState {
    EstimateTable::Snapshot rows;
    KeyValues settings;
};

// The one place where the estimate changes: every change is a command on the undo stack, so it
// can be taken back and made again ("Правка"), and the stack knows whether the estimate differs
// from the one last saved. The window never edits the estimate behind it.
class EstimateEditor final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Shows the stage in the stage list without any reaction.
        std::function<void(int stage)> showStage;
        // Puts a whole state in force: the rows and every setting (stage, book, ...).
        std::function<void(const EstimateState& state)> applyState;
    };

    EstimateEditor(Estimator& estimator, Hooks hooks, QObject* parent);

    QUndoStack* undoStack() const { return m_stack; }

    // The user's changes; each that changed something becomes one step of the stack.
    bool add();
    bool remove(std::optional<std::size_t> selectedRow);
    bool replace(std::size_t row);
    void changeStage(int stage);
    // A load or a new estimate: `change` puts the new state in force (and may fail, returning
    // false, which leaves no step); `capture` tells the state before and after it.
    bool replaceWhole(const QString& text, const std::function<EstimateState()>& capture,
                      const std::function<bool()>& change);

    // Whether the estimate differs from the one last saved, opened or begun; and the mark that
    // it no longer does.
    bool isModified() const;
    void markSaved();

signals:
    // After every change, undo and redo.
    void changed();

private:
    Estimator& m_estimator;
    Hooks m_hooks;
    QUndoStack* m_stack;
};

} // namespace vertix
