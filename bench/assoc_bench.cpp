// Propagating a parameter's change: the cost should grow linearly with the
// number of parameters that depend on it, whether they hang in a chain
// (p2 = p1 + 1, p3 = p2 + 1 ...) or fan out from one (p_i = p0 * i); and
// building a network and taking expressions apart grow linearly with the
// parameters and names they hold.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "arxHeaders.h"

namespace {

// A variable of the model space's network, named and with its expression.
void addVariable(AcDbDatabase* db, AcDbObjectId networkId, const std::wstring& name, const std::wstring& expression) {
  auto* var = new AcDbAssocVariable;
  AcDbObjectId id;
  db->addAcDbObject(id, var);
  var->close();
  AcDbAssocNetwork* net = nullptr;
  acdbOpenObject(net, networkId, AcDb::kForWrite);
  net->addAction(id, true);
  net->close();
  acdbOpenObject(var, id, AcDb::kForWrite);
  AcString message;
  var->setName(name.c_str(), true);
  var->setExpression(expression.c_str(), L"", true, true, message);
  var->close();
}

enum class Shape { kChain, kFan };

struct Parameters {
  std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
  AcDbObjectId root;
};

// n parameters besides the root, which is the first action of the network.
Parameters makeParameters(Shape shape, int n) {
  Parameters p;
  AcDbObjectId net = AcDbAssocNetwork::getInstanceFromObject(p.db->modelSpaceId(), true, true);
  const std::wstring rootName = shape == Shape::kChain ? L"p1" : L"p0";
  addVariable(p.db.get(), net, rootName, L"1");
  for (int i = shape == Shape::kChain ? 2 : 1; i <= n; ++i) {
    const std::wstring uses = shape == Shape::kChain ? L"p" + std::to_wstring(i - 1) + L"+1" : L"p0*" + std::to_wstring(i);
    addVariable(p.db.get(), net, L"p" + std::to_wstring(i), uses);
  }
  AcDbAssocNetwork* network = nullptr;
  acdbOpenObject(network, net, AcDb::kForRead);
  p.root = network->getActions()[0];
  network->close();
  return p;
}

void propagate(benchmark::State& state, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  Parameters p = makeParameters(shape, n);
  int round = 0;
  for (auto _ : state) {
    AcDbAssocVariable* root = nullptr;
    acdbOpenObject(root, p.root, AcDb::kForWrite);
    AcString message;
    const Acad::ErrorStatus es =
        root->setExpression(std::to_wstring(++round % 7 + 2).c_str(), L"", true, true, message);
    root->close();
    if (es != Acad::eOk) state.SkipWithError("setExpression refused");
  }
  state.SetItemsProcessed(state.iterations() * n);  // parameters given a new value
  state.SetComplexityN(n);
}

// A network of n parameters, each referring to the previous one, built as a
// user adds them one by one: every addition names its variable, checks its
// expression (names, cycles) and evaluates it, finding names among all those
// made before.
void BM_ChainBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Parameters p = makeParameters(Shape::kChain, n);
    benchmark::DoNotOptimize(p.root);
  }
  state.SetItemsProcessed(state.iterations() * n);  // parameters added
  state.SetComplexityN(n);
}
BENCHMARK(BM_ChainBuild)->RangeMultiplier(10)->Range(200, 20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A network of n parameters q1 ... qn and one more whose expression names
// them all (q1+q2+...+qn).
struct NamedSum {
  Parameters p;
  std::wstring sum;
};
NamedSum makeNamedSum(int n) {
  NamedSum s;
  AcDbObjectId net = AcDbAssocNetwork::getInstanceFromObject(s.p.db->modelSpaceId(), true, true);
  for (int i = 1; i <= n; ++i) {
    const std::wstring name = L"q" + std::to_wstring(i);
    addVariable(s.p.db.get(), net, name, std::to_wstring(i));
    s.sum += (i > 1 ? L"+" : L"") + name;
  }
  addVariable(s.p.db.get(), net, L"total", L"0");
  AcDbAssocNetwork* network = nullptr;
  acdbOpenObject(network, net, AcDb::kForRead);
  s.p.root = network->getActions()[n];
  network->close();
  return s;
}

Acad::ErrorStatus setTotal(const NamedSum& s, const std::wstring& text) {
  AcDbAssocVariable* total = nullptr;
  acdbOpenObject(total, s.p.root, AcDb::kForWrite);
  AcString message;
  const Acad::ErrorStatus es = total->setExpression(text.c_str(), L"", true, true, message);
  total->close();
  return es;
}

// One expression naming n distinct parameters, given again: parsed, checked
// and evaluated, each name resolved once. Two texts in turn, so that each
// round takes a changed expression apart.
void BM_ManyNames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NamedSum s = makeNamedSum(n);
  const std::wstring texts[] = {s.sum, s.sum + L"+1"};
  int round = 0;
  for (auto _ : state)
    if (setTotal(s, texts[++round % 2]) != Acad::eOk) state.SkipWithError("setExpression refused");
  state.SetItemsProcessed(state.iterations() * n);  // names resolved
  state.SetComplexityN(n);
}
// muparser takes expressions of up to 20,000 characters: about 2,500 such names.
BENCHMARK(BM_ManyNames)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Past that, 20,000 distinct names are taken apart and refused as too long.
void BM_TooManyNames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NamedSum s = makeNamedSum(n);
  for (auto _ : state)
    if (setTotal(s, s.sum) != Acad::eInvalidInput) state.SkipWithError("setExpression not refused");
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_TooManyNames)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ChainUpdate(benchmark::State& state) { propagate(state, Shape::kChain); }
void BM_FanUpdate(benchmark::State& state) { propagate(state, Shape::kFan); }
BENCHMARK(BM_ChainUpdate)->RangeMultiplier(10)->Range(100, 10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FanUpdate)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
