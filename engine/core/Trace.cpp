#include "Trace.h"

#include <cmath>
#include <cstdint>

#include "SceneManager.h"

namespace eng {

namespace {
struct TraceState {
    bool enabled = false;
    std::FILE* sink = nullptr;
    std::vector<TraceRecord> records;
};
TraceState& state() {
    static TraceState s;
    return s;
}
}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return buf;
    }
    char buf[40];
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string TraceRecord::toJson() const {
    std::string out = "{\"frame\": " + std::to_string(frame) + ", \"kind\": " + jsonQuote(kind) +
                      ", \"call\": " + jsonQuote(call) + ", \"args\": [";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const TraceValue& v = args[i];
        if (const bool* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
        else if (const double* d = std::get_if<double>(&v)) out += jsonNumber(*d);
        else out += jsonQuote(std::get<std::string>(v));
    }
    return out + "]}";
}

std::string TraceRecord::toText() const {
    std::string out = call;
    for (const TraceValue& v : args) {
        out += ' ';
        if (const bool* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
        else if (const double* d = std::get_if<double>(&v)) out += jsonNumber(*d);
        else out += std::get<std::string>(v);
    }
    return out;
}

void Trace::setEnabled(bool on) { state().enabled = on; }
bool Trace::enabled() { return state().enabled; }
void Trace::setSink(std::FILE* file) { state().sink = file; }
bool Trace::recording() { return state().enabled || state().sink; }

void Trace::record(const char* kind, const char* call, std::vector<TraceValue> args) {
    TraceState& s = state();
    if (!s.enabled && !s.sink) return;
    TraceRecord r{SceneManager::frameNumber(), kind, call, std::move(args)};
    if (s.sink) {
        std::fputs(r.toJson().c_str(), s.sink);
        std::fputc('\n', s.sink);
    }
    if (s.enabled) s.records.push_back(std::move(r));
}

const std::vector<TraceRecord>& Trace::records() { return state().records; }
void Trace::clear() { state().records.clear(); }

}  // namespace eng
