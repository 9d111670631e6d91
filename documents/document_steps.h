#pragma once

#include "documents/document_platform.h"

namespace vertix {

// Drives a document through four runs of 30 timer ticks: collecting the slot values, making the
// placeholder names, replacing the placeholders, and idling. Each tick does one step of the
// current run; the timer is stopped between runs and after the last one.
class DocumentSteps {
public:
    static constexpr int kTicksPerRun = 30;

    enum class Phase { Collecting = 0, Naming = 1, Replacing = 2, Trailing = 3 };

    // The work of one tick, done by the document builder.
    class Steps {
    public:
        virtual ~Steps() = default;
        virtual void collect(int step) = 0;   // 0 ... 29: the slot step + 1
        virtual void name(int tickOfRun) = 0; // 1 ... 30
        virtual void replace(int step) = 0;   // 0 ... 29: the placeholder of slot step + 1
    };

    DocumentSteps(DocumentTimer& timer, Steps& steps);

    // Begins a document from its first step. A document still in the making is abandoned, so
    // every document comes from one complete, consistent run.
    void start();
    void tick();
    // Gives up the document in the making, also from inside a step that failed: the timer
    // stops and the next start() begins afresh.
    void abandon();

    bool isRunning() const { return m_running; }

private:
    static int advance(int& step);
    void endRun();

    DocumentTimer& m_timer;
    Steps& m_steps;
    Phase m_phase = Phase::Collecting;
    int m_collectStep = -1;
    int m_replaceStep = -1;
    int m_countdown = 0;
    bool m_running = false;
    bool m_inTick = false;
};

// The system's name of the step sequencer of the document.
using TClassMultiElementEx_1FFD890 = DocumentSteps;

} // namespace vertix
