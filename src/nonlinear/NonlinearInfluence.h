// The influence diagnostics of a nonlinear fit, from the model's gradient
// at the solution (the Jacobian) as the design: the same figures as a
// linear fit's, over the parameters the data chose.
#pragma once

#include "nonlinear/NonlinearFit.h"
#include "stats/Influence.h"

// The fit's influence; nothing for a fit that failed.
InfluenceFigures NonlinearInfluence(const NonlinearFit& fit);
