// Distribution functions behind every probability and critical value the
// program prints. Errors show "Probability calculation(%d) stopped due to bad
// equation data!" and throw the abort exception.
#pragma once

double LnGamma(double x);
double BetaContinuedFraction(double a, double b, double x);
double IncompleteBeta(double a, double b, double x);
// Two-tailed P(|T| >= |t|) with nu degrees of freedom.
double TProbability(double t, double nu);
// Upper-tail P(F' >= F) with nu1, nu2 degrees of freedom.
double FProbability(double f, double nu1, double nu2);
// The t value whose two-tailed probability is alpha.
double TQuantile(double alpha, double nu);
// z with Phi(z) = p, approximately; clamped to [-5, 5].
double NormalQuantile(double p);
// Upper-tail P(X >= x) of the chi-square distribution with nu degrees of
// freedom, to full double precision; NaN when x is NaN or nu is not above 0.
// Shows nothing.
double ChiSquareProbability(double x, double nu);
// Upper-tail P(F' >= f) with nu1, nu2 degrees of freedom, to full double
// precision; NaN when f is NaN or a degree of freedom is not above 0.
// Shows nothing.
double FUpperProbability(double f, double nu1, double nu2);
// z with P(|Z| >= z) = alpha for a standard normal Z, to full double
// precision; NaN when alpha is not in (0, 1]. Shows nothing.
double NormalTwoSidedQuantile(double alpha);
