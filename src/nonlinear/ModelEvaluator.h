// A parsed model compiled to a flat program over registers, each register a
// block of observations, so that the model is evaluated over many rows at
// once in double precision, its value and its derivatives carried together
// (forward mode). Three kinds of pass:
//   - along a direction in parameter space: the value, the directional
//     derivative and half the second directional derivative (the truncated
//     Taylor series v + d t + dd t^2): the residuals, checked for a
//     derivative that does not exist, and the second derivative geodesic
//     acceleration needs;
//   - with the gradient in every parameter of a chosen set: the Jacobian;
//   - the value alone.
// Steps that do not depend on the observation run once per block; a
// derivative is carried only for the parameters a step depends on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nonlinear/ModelParser.h"

// A value with its first and half its second derivative along one direction.
struct Jet {
    double v = 0;
    double d = 0;
    double dd = 0;
};

// The observations a model is evaluated over: observation i's value of
// data-set column c is data[i * stride + c].
struct ModelRows {
    const double* data = nullptr;
    size_t stride = 0;
    size_t count = 0;
};

// Where an evaluation failed: the message number of the value the model
// cannot take (log of a negative number, division by zero, ...) and the
// observation, as the first failing step of the first failing observation
// gives them; id 0 when nothing failed.
struct ModelFailure {
    int id = 0;
    size_t row = 0;
    explicit operator bool() const { return id != 0; }
};

class CModelEvaluator {
public:
    explicit CModelEvaluator(const NonlinearModel& model);

    size_t Parameters() const { return m_parameters; }

    // f[i], the model at parameters `b` for every row. Nothing but the value
    // is checked.
    ModelFailure Values(const ModelRows& rows, const double* b, double* f);
    // The same, refused also where the derivative along `direction` does not
    // exist (sqrt at 0 of a term that moves with `b`, asin at 1, ...): a
    // solver must not settle where the Jacobian does not exist. Blocks where
    // no step is at such a point are checked by their values alone.
    ModelFailure Along(const ModelRows& rows, const double* b, const double* direction, double* f);
    // f[i] (when f is given) and J, rows.count x active.size(), row-major:
    // column k is the derivative in parameter active[k], times scale[k] when
    // `scale` is given.
    ModelFailure Jacobian(const ModelRows& rows, const double* b, const std::vector<unsigned>& active,
                          const double* scale, double* f, double* J);
    // fvv[i], the second derivative of the model along the parameter path
    // b + d1 t + d2 t^2 at t = 0; 0 at an observation where it is not defined.
    void Curvature(const ModelRows& rows, const double* b, const double* d1, const double* d2,
                   double* fvv);

    // One observation: `row` holds its values indexed by data-set column,
    // `direction` the direction (nullptr for none). On a value the model
    // cannot take, `errorId` is its message and the jet is NaN.
    Jet Evaluate(const double* row, const double* b, const double* direction, int& errorId);
    double Value(const double* row, const double* b, int& errorId)
    {
        return Evaluate(row, b, nullptr, errorId).v;
    }

private:
    enum class Pass { Value, Taylor1, Taylor2, Dual };

    struct Instruction {
        ModelOp op = ModelOp::Constant;
        uint16_t out = 0;          // register of the result and of the first operand
        uint16_t second = 0;       // register of the second operand
        unsigned index = 0;        // Column: data-set column; Parameter: its number
        double constant = 0;
        uint32_t mask = 0;         // parameters the result depends on
        uint32_t maskA = 0;        // ... its first operand
        uint32_t maskB = 0;        // ... its second operand
        bool varying = false;      // depends on the observation
        bool varyingB = false;     // ... its second operand does
        // Its values are checked by themselves: the step that reads them
        // can turn an infinity or a NaN into a finite value (1/inf, exp).
        bool checked = true;
        bool broadcast = false;    // does not, and a step that does reads it
        bool leaf = false;         // a constant, a column or a parameter
        // Moves with the parameters and has points where its value is
        // finite but its derivative is not (sqrt at 0, asin at 1, ...).
        bool edges = false;
    };

    // What a pass reads besides the rows.
    struct PassInput {
        const double* b = nullptr;
        const double* d1 = nullptr;
        const double* d2 = nullptr;
        uint32_t active = 0;
        const double* scale = nullptr;      // by parameter number, for the Jacobian
    };

    void Compile(const NonlinearModel& model);
    void Prepare(Pass pass);
    // Runs the program on rows [first, first + count) into the registers;
    // the index of the first step that gave a value (or derivative) that is
    // not finite, or -1.
    // With `edges`, a value pass stops (returning kOnEdge) at a step whose
    // operands lie where its derivative may not exist.
    static constexpr long kOnEdge = -2;
    template <Pass pass>
    long RunBlock(const ModelRows& rows, size_t first, size_t count, const PassInput& in,
                  int* errorId, bool edges = false);
    bool OnEdge(const Instruction& s, size_t n) const;
    template <Pass pass>
    void Step(const Instruction& s, const ModelRows& rows, size_t first, size_t count,
              const PassInput& in);
    template <Pass pass>
    // Whether step s gave finite values unless `values` is false, and
    // finite gradients unless `derivatives` is false (a dual pass).
    bool Finite(const Instruction& s, size_t count, const PassInput& in, bool values, bool derivatives) const;
    template <Pass pass>
    void Broadcast(const Instruction& s, size_t count, const PassInput& in);
    // The first failing observation of a block, run one row at a time.
    template <Pass pass>
    ModelFailure Diagnose(const ModelRows& rows, size_t first, size_t count, const PassInput& in);

    double* V(unsigned r) { return &m_values[size_t(r) * m_block]; }
    double* T1(unsigned r) { return &m_first[size_t(r) * m_block]; }
    double* T2(unsigned r) { return &m_second[size_t(r) * m_block]; }
    double* D(unsigned r, unsigned j) { return &m_dual[(size_t(r) * m_parameters + j) * m_block]; }
    const double* V(unsigned r) const { return &m_values[size_t(r) * m_block]; }
    const double* T1(unsigned r) const { return &m_first[size_t(r) * m_block]; }
    const double* D(unsigned r, unsigned j) const
    {
        return &m_dual[(size_t(r) * m_parameters + j) * m_block];
    }

    std::vector<Instruction> m_program;
    size_t m_parameters = 0;
    unsigned m_registers = 0;
    size_t m_block = 0;
    std::vector<double> m_values, m_first, m_second, m_dual;
    // The function and its derivatives of a step, per row of the block.
    std::vector<double> m_g0, m_g1, m_g2, m_ga, m_gb, m_gaa, m_gab, m_gbb;
    std::vector<uint8_t> m_flag;
};
