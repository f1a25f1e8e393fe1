/*
 * Holds the journal and the running total that every probe shares, and describes a probe's members
 * under the names scene JSON uses, such as "count" in "Probe.count", so a name changed here breaks
 * those scenes.
 */
#include "EngineTestTypes.h"

#include "TestComponent.h"

namespace tv::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

int Probe::total = 0;

void Probe::Describe(Describer& d) {
    d.Field("label", label);
    d.Field("count", count);
    d.Field("speed", speed);
    d.Field("other", other);
    d.Field("partner", partner);
    d.Field("numbers", numbers);
    d.Field("row", row);
    d.Field("probes", probes);
    d.Method("Ping", &Probe::Ping);
    d.Method("Add", &Probe::Add);
    d.Static("total", total);
    d.StaticMethod("AddTotal", &Probe::AddTotal);
}

TV_TEST_COMPONENT(Probe);

}  // namespace tv::test
