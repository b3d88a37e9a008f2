// The expression evaluator behind "cmath": what players write after the
// equals sign, once their variables have been replaced by values.
#include "language/eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/host.h"
#include "util/failure.h"
#include "util/numtext.h"

namespace zentak {
namespace {

struct Evaluation {
    NullHost host;
    Battle b{host};
    // The value, or nullopt when the evaluator reports a failure.
    std::optional<double> operator()(const std::string& text) {
        double v = -12345;
        if (!eval_expression(b, text, v)) return std::nullopt;
        return v;
    }
};

struct Case {
    std::string text;
    std::optional<double> value;  // nullopt: the evaluator fails
};

const Case kCases[] = {
    // precedence and associativity
    {"2 + 3 * 4", 14},
    {"(2 + 3) * 4", 20},
    {"2 ^ 3 ^ 2", 64},
    {"-2 ^ 2", -4},
    {"-2 * 3", -6},
    {"2 * -3", -6},
    {"- -4", 4},
    {"10 - 4 - 3", 3},
    {"2 ^ -1", 0.5},
    {"100 / 10 / 5", 2},
    {"2 + 3 = 5", -1},
    {"1 + 7 \\ 2 * 2", 2},   // "\" binds looser than "*": 7 \ 4 = 1
    {"7 mod 4 \\ 2", 1},     // "\" before mod: 7 mod 2
    {"1 + 7 mod 3", 2},      // mod before "+"
    {"1 < 2 = -1", -1},      // comparisons left to right: (1 < 2) = -1
    {"3 > 2 and 2 > 1", -1},
    {"1 or 2 and 0", 1},     // and before or
    {"not 1 = 1", 0},        // not takes the whole comparison
    {"not 0 + 1", -2},       // ... and sums: not (0 + 1)
    {"((((((7))))))", 7},
    // every two-operand operator
    {"2 ^ 10", 1024},
    {"6 * 7", 42},
    {"1 / 2", 0.5},
    {"7 \\ 2", 3},
    {"-7 \\ 2", -3},
    {"7.6 \\ 2", 4},         // operands rounded first: 8 \ 2
    {"7 mod 3", 1},
    {"-7 mod 3", -1},
    {"7 mod -3", 1},
    {"2.5 mod 3", 2},        // halves to even
    {"5 + 3", 8},
    {"5 - 8", -3},
    {"3 > 2", -1},
    {"2 > 3", 0},
    {"3 < 2", 0},
    {"2 = 2", -1},
    {"2 <> 2", 0},
    {"2 <> 3", -1},
    {"2 <= 2", -1},
    {"3 >= 4", 0},
    {"5 and 3", 1},
    {"5 or 3", 7},
    {"5 xor 3", 6},
    {"5 eqv 3", -7},
    {"-1 eqv -1", -1},
    {"0 imp 0", -1},
    {"-1 imp 0", 0},
    {"5 imp 3", -5},         // (not 5) or 3 = -6 or 3
    {"not 0", -1},
    {"not -1", 0},
    {"NOT 5", -6},
    {"5 AND 3", 1},
    // numbers
    {".5 + .5", 1},
    {"1.2.3", 1.2},
    {".", 0},
    {"5.", 5},
    {"007", 7},
    {"  \t 12 \r\n", 12},
    {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
     0},
    // functions
    {"abs(-3)", 3},
    {"atn(1) * 4", 3.141592653589793},
    {"cos(0)", 1},
    {"exp(0)", 1},
    {"fix(-2.7)", -2},
    {"int(-2.7)", -3},
    {"int(2.7)", 2},
    {"log(1)", 0},
    {"sgn(-5)", -1},
    {"sgn(0)", 0},
    {"sgn(0.1)", 1},
    {"sin(0)", 0},
    {"sqr(16)", 4},
    {"SQR(16)", 4},
    {"Sqr ( 16 )", 4},
    {"tan(0)", 0},
    {"sqr(abs(-16)) + 1", 5},
    {"-sqr(4) ^ 2", -4},
    // failures the evaluator reports
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"sqr 16", std::nullopt},
    {"sqr(-1)", std::nullopt},
    {"log(0)", std::nullopt},
    {"log(-1)", std::nullopt},
    {"exp(1000)", std::nullopt},
    {"foo(1)", std::nullopt},
    {"1 / 0", std::nullopt},
    {"7 \\ 0", std::nullopt},
    {"2 3", std::nullopt},
    {"(2 + 3", std::nullopt},
    {"2 + 3)", std::nullopt},
    {"sqr(16", std::nullopt},
    {"2 +", std::nullopt},
    {"* 2", std::nullopt},
    {"+2", std::nullopt},       // no unary plus
    {"1e5", std::nullopt},      // no exponent in a number: "e5" is left over
    {"2 >> 1", std::nullopt},
    {"v1 + 1", std::nullopt},   // an unreplaced variable is a name without "("
    {"~v1 + 1", std::nullopt},
    {"2 # 3", std::nullopt},
    {"1 not 2", std::nullopt},
    {"()", std::nullopt},
    {"1" + std::string(400, '0'), std::nullopt},  // no double holds it
};

TEST(Eval, TableOfExpressions) {
    Evaluation eval;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = eval(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << (got ? general_text(*got) : "failed");
        if (c.value) {
            EXPECT_NEAR(*got, *c.value, 1e-12);
        }
    }
}

TEST(Eval, FailureLeavesTheValueAlone) {
    Evaluation eval;
    double v = 99;
    EXPECT_FALSE(eval_expression(eval.b, "1 / 0", v));
    EXPECT_EQ(v, 99);
    EXPECT_TRUE(eval_expression(eval.b, "1 / 4", v));
    EXPECT_EQ(general_text(v), "0.25");
}

TEST(Eval, UncaughtFailuresAbandonTheLine) {
    const std::string cases[] = {
        "5 mod 0",
        "5 mod 0.4",             // rounds to 0
        "7 \\ 0.4",              // not 0, but rounds to 0
        "3000000000 and 1",      // logical operands are 32-bit
        "1 or -3000000000",
        "not 2147483648",
        "3000000000 \\ 2",
        "3000000000 mod 7",
        "-2147483648 \\ -1",     // the quotient leaves 32 bits
        "10 ^ 400",
        "99999999999999999999 ^ 20",
        "1" + std::string(200, '0') + " * 1" + std::string(200, '0'),
    };
    Evaluation eval;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(eval(text), StepFailure);
    }
}

TEST(Eval, ReportedFailuresComeBeforeLaterUncaughtOnes) {
    // The parse stops at the first reported failure; nothing after it runs.
    Evaluation eval;
    EXPECT_FALSE(eval("1 / 0 + 5 mod 0").has_value());
    EXPECT_FALSE(eval("sqr(-1) * (5 mod 0)").has_value());
}

TEST(Eval, NestingTooDeepFailsCleanly) {
    Evaluation eval;
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_FALSE(eval(deep).has_value());
    std::string minus(100000, '-');
    EXPECT_FALSE(eval(minus + "1").has_value());
    std::string nots;
    for (int i = 0; i < 50000; ++i) nots += "not ";
    EXPECT_FALSE(eval(nots + "1").has_value());
    // Depths players write are fine.
    EXPECT_EQ(eval(std::string(50, '(') + "3" + std::string(50, ')')), 3.0);
}

TEST(Eval, RndFollowsItsSeedArgument) {
    Evaluation eval;
    double first = *eval("rnd(1)");
    double second = *eval("rnd(1)");
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1);
    EXPECT_NE(first, second) << "a positive argument gives the next number";
    EXPECT_EQ(*eval("rnd(0)"), second) << "zero repeats the last number";
    double seeded = *eval("rnd(-3)");
    double after = *eval("rnd(1)");
    EXPECT_EQ(*eval("rnd(-3)"), seeded) << "a negative argument restarts the sequence of that seed";
    EXPECT_EQ(*eval("rnd(1)"), after);
    EXPECT_NE(*eval("rnd(-4)"), seeded);
    // It is the battle's generator: a draw there moves "rnd" on.
    eval("rnd(-3)");
    eval.b.rng.next();
    EXPECT_NE(*eval("rnd(1)"), after);
}

TEST(Eval, ValuesInTheCmathForm) {
    struct Shown {
        const char* text;
        const char* shown;
    };
    const Shown cases[] = {
        {"1 / 2", "0.5"}, {"-1 / 4", "-0.25"}, {"10 ^ 20", "1E+20"}, {"2 / 3", "0.666666666666667"}, {"0 - 0", "0"},
    };
    Evaluation eval;
    for (const Shown& c : cases) EXPECT_EQ(general_text(*eval(c.text)), c.shown) << c.text;
}

}  // namespace
}  // namespace zentak
