#pragma once

#include "common/MessageService.h"

// Message boxes that nobody answers: a benchmark on the simulated board meets none.
class SilentMessages : public MessageService
{
public:
    void message(QWidget *, const QString &, const QString &, Icon) override {}
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
};
