#include "documents/document_steps.h"

namespace vertix {

DocumentSteps::DocumentSteps(DocumentTimer& timer, Steps& steps) : m_timer(timer), m_steps(steps) {}

void DocumentSteps::start() {
    if (m_running)
        m_timer.stop();
    // The state a finished document leaves behind: a restart then runs exactly like a first
    // document instead of going on with the steps of the abandoned one.
    m_phase = Phase::Collecting;
    m_collectStep = -1;
    m_replaceStep = -1;
    m_countdown = kTicksPerRun;
    m_running = true;
    m_timer.start();
}

void DocumentSteps::abandon() {
    m_timer.stop();
    m_running = false;
    m_inTick = false;
}

int DocumentSteps::advance(int& step) {
    step = step >= kTicksPerRun - 1 ? 0 : step + 1;
    return step;
}

void DocumentSteps::tick() {
    // A tick can arrive while a step's callback waits for the user (a modal message box runs
    // its own event loop); that tick must not run a step inside the step.
    if (!m_running || m_inTick)
        return;
    m_inTick = true;
    --m_countdown;
    switch (m_phase) {
    case Phase::Collecting:
        m_steps.collect(advance(m_collectStep));
        break;
    case Phase::Naming:
        m_steps.name(kTicksPerRun - m_countdown);
        break;
    case Phase::Replacing:
        m_steps.replace(advance(m_replaceStep));
        break;
    case Phase::Trailing:
        break;
    }
    m_inTick = false;
    if (m_countdown == 0)
        endRun();
}

void DocumentSteps::endRun() {
    m_timer.stop();
    m_phase = static_cast<Phase>((static_cast<int>(m_phase) + 1) % 4);
    if (m_phase == Phase::Collecting) {
        m_running = false;
        return;
    }
    m_countdown = kTicksPerRun;
    m_timer.start();
}

} // namespace vertix
