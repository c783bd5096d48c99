#include "host/OperatorInteraction.h"

#include "host/QtOperatorInteraction.h"

namespace mirvo::host {

namespace {

OperatorInteraction* installed = nullptr;

} // namespace

OperatorInteraction& operatorInteraction()
{
    static QtOperatorInteraction dialogs;
    return installed ? *installed : dialogs;
}

ScopedOperatorInteraction::ScopedOperatorInteraction(OperatorInteraction& interaction) : previous_(installed)
{
    installed = &interaction;
}

ScopedOperatorInteraction::~ScopedOperatorInteraction()
{
    installed = previous_;
}

} // namespace mirvo::host
