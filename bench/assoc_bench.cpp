// Propagating a parameter's change: the cost should grow linearly with the
// number of parameters that depend on it, whether they hang in a chain
// (p2 = p1 + 1, p3 = p2 + 1 ...) or fan out from one (p_i = p0 * i).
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

void BM_ChainUpdate(benchmark::State& state) { propagate(state, Shape::kChain); }
void BM_FanUpdate(benchmark::State& state) { propagate(state, Shape::kFan); }
BENCHMARK(BM_ChainUpdate)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FanUpdate)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
