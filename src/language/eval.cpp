#include "language/eval.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "language/line_text.h"
#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Deeper nesting than any player writes; it keeps a hostile line from
// exhausting the stack.
constexpr int kMaxDepth = 200;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A result a two-operand operator cannot give: the line is abandoned.
double checked(double v, const char* what) {
    if (!std::isfinite(v)) throw StepFailure(std::string("overflow in ") + what);
    return v;
}

// Integer operands of the logical operators, "\" and "mod": 32 bits or the
// line is abandoned (to_int32 throws).
int64_t whole(double v) { return to_int32(v); }

double to_long(int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) throw StepFailure("overflow");
    return static_cast<double>(v);
}

// nullopt: a failure the evaluator reports itself.
using Result = std::optional<double>;

Result op_power(double a, double b) { return checked(std::pow(a, b), "^"); }
Result op_product(double a, double b) { return checked(a * b, "*"); }
Result op_quotient(double a, double b) {
    if (b == 0) return std::nullopt;
    return checked(a / b, "/");
}
Result op_int_quotient(double a, double b) {
    if (b == 0) return std::nullopt;
    int64_t x = whole(a), y = whole(b);
    if (y == 0) throw StepFailure("division by zero");  // a small divisor rounded away
    return to_long(x / y);
}
Result op_mod(double a, double b) {
    int64_t x = whole(a), y = whole(b);
    if (y == 0) throw StepFailure("division by zero");
    return to_long(x % y);
}
Result op_sum(double a, double b) { return checked(a + b, "+"); }
Result op_difference(double a, double b) { return checked(a - b, "-"); }
Result op_eq(double a, double b) { return a == b ? -1.0 : 0.0; }
Result op_lt(double a, double b) { return a < b ? -1.0 : 0.0; }
Result op_gt(double a, double b) { return a > b ? -1.0 : 0.0; }
Result op_ne(double a, double b) { return a != b ? -1.0 : 0.0; }
Result op_le(double a, double b) { return a <= b ? -1.0 : 0.0; }
Result op_ge(double a, double b) { return a >= b ? -1.0 : 0.0; }
Result op_and(double a, double b) { return static_cast<double>(static_cast<int32_t>(whole(a) & whole(b))); }
Result op_or(double a, double b) { return static_cast<double>(static_cast<int32_t>(whole(a) | whole(b))); }
Result op_xor(double a, double b) { return static_cast<double>(static_cast<int32_t>(whole(a) ^ whole(b))); }
Result op_eqv(double a, double b) { return static_cast<double>(~static_cast<int32_t>(whole(a) ^ whole(b))); }
Result op_imp(double a, double b) {
    return static_cast<double>(~static_cast<int32_t>(whole(a)) | static_cast<int32_t>(whole(b)));
}

// The precedence table: an operator applies in parse(level) when its
// threshold is at least the level; its right operand is parse(right).
struct BinaryOp {
    std::string_view token;
    int threshold;
    int right;
    Result (*apply)(double, double);
};
constexpr BinaryOp kBinaryOps[] = {
    {"^", 11, 12, op_power},
    {"*", 10, 11, op_product},
    {"/", 10, 11, op_quotient},
    {"\\", 9, 10, op_int_quotient},
    {"mod", 8, 9, op_mod},
    {"+", 7, 8, op_sum},
    {"-", 7, 8, op_difference},
    {"=", 6, 7, op_eq},
    {"<", 6, 7, op_lt},
    {">", 6, 7, op_gt},
    {"<>", 6, 7, op_ne},
    {"<=", 6, 7, op_le},
    {">=", 6, 7, op_ge},
    {"and", 5, 6, op_and},
    {"or", 4, 5, op_or},
    {"xor", 3, 4, op_xor},
    {"eqv", 2, 3, op_eqv},
    {"imp", 1, 2, op_imp},
};

constexpr std::string_view kOperatorWords[] = {"and", "eqv", "imp", "mod", "not", "or", "xor"};

Result fn_abs(Battle&, double x) { return std::fabs(x); }
Result fn_atn(Battle&, double x) { return std::atan(x); }
Result fn_cos(Battle&, double x) { return std::cos(x); }
Result fn_exp(Battle&, double x) { return std::exp(x); }
Result fn_fix(Battle&, double x) { return std::trunc(x); }
Result fn_int(Battle&, double x) { return std::floor(x); }
Result fn_log(Battle&, double x) {
    if (x <= 0) return std::nullopt;
    return std::log(x);
}
Result fn_rnd(Battle& b, double x) { return b.rng.rnd(x); }
Result fn_sgn(Battle&, double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }
Result fn_sin(Battle&, double x) { return std::sin(x); }
Result fn_sqr(Battle&, double x) {
    if (x < 0) return std::nullopt;
    return std::sqrt(x);
}
Result fn_tan(Battle&, double x) { return std::tan(x); }

struct Function {
    std::string_view name;
    Result (*apply)(Battle&, double);
};
constexpr Function kFunctions[] = {
    {"abs", fn_abs}, {"atn", fn_atn}, {"cos", fn_cos}, {"exp", fn_exp}, {"fix", fn_fix}, {"int", fn_int},
    {"log", fn_log}, {"rnd", fn_rnd}, {"sgn", fn_sgn}, {"sin", fn_sin}, {"sqr", fn_sqr}, {"tan", fn_tan},
};

enum class Kind { End, Num, Id, Op };

struct Evaluator {
    Evaluator(Battle& battle, std::string_view text) : b(battle), expr_rest(text) {}

    Battle& b;
    std::string_view expr_rest;
    Kind kind = Kind::End;
    // Digits, the lower-case name, or the operator text: a view of the
    // expression, or of `lowered` for a name written with capitals.
    std::string_view token_text;
    std::string lowered;
    bool eval_failed = false;
    int depth = 0;
    // The two-operand operator of the current token (null for none), found
    // once per token: the levels of parse ask for it again and again.
    const BinaryOp* binop = nullptr;

    void find_binop() {
        binop = nullptr;
        if (kind != Kind::Op || token_text.empty()) return;
        // One-character operators by a table; the few longer ones by text.
        static const auto single = [] {
            std::array<const BinaryOp*, 256> t{};
            for (const BinaryOp& o : kBinaryOps)
                if (o.token.size() == 1) t[static_cast<unsigned char>(o.token[0])] = &o;
            return t;
        }();
        if (token_text.size() == 1) {
            binop = single[static_cast<unsigned char>(token_text[0])];
            return;
        }
        for (const BinaryOp& o : kBinaryOps)
            if (o.token.size() > 1 && token_text == o.token) binop = &o;
    }

    bool is(std::string_view op) const { return kind == Kind::Op && token_text == op; }

    void next_token() {
        size_t i = 0;
        while (i < expr_rest.size() && (expr_rest[i] == ' ' || expr_rest[i] == '\t' || expr_rest[i] == '\r' || expr_rest[i] == '\n')) ++i;
        expr_rest.remove_prefix(i);
        if (expr_rest.empty()) {
            kind = Kind::End;
            token_text = {};
            binop = nullptr;
            return;
        }
        char c = expr_rest[0];
        size_t n = 1;
        if (is_digit(c) || c == '.') {
            while (n < expr_rest.size() && (is_digit(expr_rest[n]) || expr_rest[n] == '.')) ++n;
            kind = Kind::Num;
            token_text = expr_rest.substr(0, n);
        } else if (is_letter(c) || c == '_') {
            while (n < expr_rest.size() && (is_letter(expr_rest[n]) || is_digit(expr_rest[n]) || expr_rest[n] == '_')) ++n;
            token_text = expr_rest.substr(0, n);
            bool capitals = false;
            for (const char ch : token_text) capitals = capitals || (ch >= 'A' && ch <= 'Z');
            if (capitals) {
                lowered.assign(token_text);
                for (char& ch : lowered) ch = lower_char(ch);
                token_text = lowered;
            }
            kind = Kind::Id;
            for (std::string_view w : kOperatorWords)
                if (token_text == w) kind = Kind::Op;
        } else {
            if ((c == '<' || c == '>') && expr_rest.size() > 1 && (expr_rest[1] == '=' || expr_rest[1] == '>')) n = 2;
            kind = Kind::Op;
            token_text = expr_rest.substr(0, n);
        }
        expr_rest.remove_prefix(n);
        find_binop();
    }

    double fail() {
        eval_failed = true;
        return 0;
    }

    // The digits up to a second point, if any: "1.2.3" reads 1.2, "." reads 0.
    double number_value() {
        std::string_view t = token_text;
        // Whole numbers of up to 15 digits are exact as doubles: read directly.
        if (t.size() <= 15) {
            long long whole_number = 0;
            size_t k = 0;
            while (k < t.size() && is_digit(t[k])) whole_number = whole_number * 10 + (t[k++] - '0');
            if (k == t.size() && k > 0) return static_cast<double>(whole_number);
        }
        size_t first = t.find('.');
        if (first != std::string_view::npos) {
            size_t second = t.find('.', first + 1);
            if (second != std::string_view::npos) t = t.substr(0, second);
        }
        if (t == ".") return 0;
        double v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
        if (ec == std::errc::result_out_of_range) {
            // Too small reads as 0; too large cannot be a value.
            std::string_view whole_part = t.substr(0, t.find('.'));
            if (whole_part.find_first_not_of('0') != std::string_view::npos) return fail();
            return 0;
        }
        if (ec != std::errc() || end != t.data() + t.size()) return fail();
        return v;
    }

    double operand() {
        if (kind == Kind::Num) {
            double v = number_value();
            next_token();
            return v;
        }
        if (is("-")) {
            next_token();
            double v = parse(11);
            return eval_failed ? 0 : -v;
        }
        if (is("not")) {
            next_token();
            double v = parse(6);
            if (eval_failed) return 0;
            return static_cast<double>(~to_int32(v));
        }
        if (is("(")) {
            next_token();
            double v = parse(1);
            if (eval_failed) return 0;
            if (!is(")")) return fail();
            next_token();
            return v;
        }
        if (kind == Kind::Id) {
            const Function* fn = nullptr;
            for (const Function& f : kFunctions)
                if (token_text == f.name) fn = &f;
            next_token();
            if (!is("(")) return fail();
            next_token();
            double x = parse(1);
            if (eval_failed) return 0;
            if (!is(")")) return fail();
            next_token();
            if (!fn) return fail();
            Result r = fn->apply(b, x);
            if (!r || !std::isfinite(*r)) return fail();  // an overflow inside fails the function
            return *r;
        }
        return fail();
    }

    double parse(int level) {
        if (++depth > kMaxDepth) {
            --depth;
            return fail();
        }
        double value = operand();
        while (!eval_failed && kind == Kind::Op) {
            const BinaryOp* op = binop;
            if (!op || op->threshold < level) break;
            next_token();
            double right = parse(op->right);
            if (eval_failed) break;
            Result r = op->apply(value, right);
            if (!r) {
                fail();
                break;
            }
            value = *r;
        }
        --depth;
        return value;
    }
};

}  // namespace

namespace {

bool evaluate(Battle& b, const std::string& text, double& value) {
    Evaluator e(b, text);
    e.next_token();
    double v = e.parse(1);
    if (!e.eval_failed && e.kind != Kind::End) e.eval_failed = true;  // a token left over
    if (e.eval_failed) return false;
    value = v;
    return true;
}

// Results of expressions met before. An expression's value depends on its
// text alone, unless it draws random numbers; programs evaluate the same few
// texts again and again (positions and headings change slowly).
struct KeptResult {
    std::string text;
    bool ok = false;
    double value = 0;
};

}  // namespace

bool eval_expression(Battle& b, const std::string& text, double& value) {
    if (line_text::has_nocase(text, "rnd")) return evaluate(b, text, value);
    thread_local std::array<KeptResult, 512> kept;
    KeptResult& k = kept[std::hash<std::string_view>{}(text) % kept.size()];
    if (k.text != text) {
        // A failure that abandons the line (an overflow) throws and keeps nothing.
        double v = 0;
        const bool ok = evaluate(b, text, v);
        k.text = text;
        k.ok = ok;
        k.value = v;
    }
    if (k.ok) value = k.value;
    return k.ok;
}

}  // namespace zentak
