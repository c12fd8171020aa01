// Distribution functions behind every probability and critical value the
// program prints, to full double precision: each result is within a few
// units in the last place of the exact value (1e-15 relative) for degrees
// of freedom from 1 to beyond 10^6. Errors show "Probability
// calculation(%d) stopped due to bad equation data!" and throw the abort
// exception.
#pragma once

// ln Gamma(x) for x > 0.
double LnGamma(double x);
// The continued fraction of I_x(a, b), evaluated by the modified Lentz
// method until a factor differs from 1 by less than 4 long-double epsilons;
// error 2 when a million terms do not get there (a, b beyond 10^11).
double BetaContinuedFraction(double a, double b, double x);
// The regularized incomplete beta function I_x(a, b); error 3 unless
// 0 <= x <= 1.
double IncompleteBeta(double a, double b, double x);
// Two-tailed P(|T| >= |t|) with nu degrees of freedom; error 4 when nu <= 0.
double TProbability(double t, double nu);
// Upper-tail P(F' >= F) with nu1, nu2 degrees of freedom; error 1 when
// nu1 <= 0, nu2 <= 0 or F < 0.
double FProbability(double f, double nu1, double nu2);
// The t value whose two-tailed probability is alpha: 0 for alpha = 1,
// infinity for alpha = 0; error 5 when nu <= 0, 6 unless 0 <= alpha <= 1.
double TQuantile(double alpha, double nu);
// z with Phi(z) = p, approximately; clamped to [-5, 5]. The normal scores
// of the probability plots, which this approximation defines.
double NormalQuantile(double p);
// Upper-tail P(X >= x) of the chi-square distribution with nu degrees of
// freedom, to full double precision; NaN when x is NaN or nu is not above 0.
// Shows nothing.
double ChiSquareProbability(double x, double nu);
// Two-tailed P(|Z| >= |z|) for a standard normal Z, to full double
// precision; NaN for a NaN z. Shows nothing.
double NormalTwoSidedProbability(double z);
// z with P(|Z| >= z) = alpha for a standard normal Z, to full double
// precision; NaN when alpha is not in (0, 1]. Shows nothing.
double NormalTwoSidedQuantile(double alpha);
