#ifndef KESTRO_COACH_H
#define KESTRO_COACH_H

#include "pelk/coach/coach_agent.h"

// The team's coach: the one concrete coach agent of the program.
class KestroCoach : public pelk::CoachAgent {
public:
    KestroCoach();
    ~KestroCoach() override;

    bool initImpl(pelk::CmdLineParser& cmd_parser) override;

protected:
    void actionImpl() override;
};

#endif
