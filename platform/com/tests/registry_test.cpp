/*
 * Tests the simulated class registry and the table of running objects. A class is registered with
 * a factory, found by its ProgID and created through CoCreateInstance, then unregistered again.
 * Running objects are stored and fetched by class, and reference counts show who holds them at
 * each step.
 */
#include <gtest/gtest.h>

#include <oleauto.h>

#include "sim/com.h"
#include "cbtest/com_recorder.h"

namespace {

const CLSID kSheetsClass = {0x0A0B0C0D, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};

// The registry is shared by the whole process, so it is reset on both sides of each test to keep
// registrations from leaking between tests.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { sim::com::resetRegistry(); }
  void TearDown() override { sim::com::resetRegistry(); }
};

TEST_F(Registry, ProgIdsAndClassCreation) {
  int made = 0;
  sim::com::registerClass(L"Sheets.Application", kSheetsClass, [&](REFIID iid, void** out) {
    ++made;
    auto* app = new comtest::Recorder;
    const HRESULT hr = app->QueryInterface(iid, out);
    // Drops the creator's reference. After a successful query the client holds the only one; after
    // a failed query this deletes the object.
    app->Release();
    return hr;
  });

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(L"sheets.APPLICATION", &clsid), S_OK);  // any case
  EXPECT_EQ(clsid, kSheetsClass);
  EXPECT_EQ(CLSIDFromProgID(L"Sheets.Other", &clsid), CO_E_CLASSSTRING);
  // A failed lookup clears the CLSID that the earlier success had stored.
  EXPECT_EQ(clsid, CLSID_NULL);
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);

  const long objects = sim::com::liveObjects();
  IDispatch* app = nullptr;
  ASSERT_EQ(CoCreateInstance(kSheetsClass, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&app)),
            S_OK);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(sim::com::liveObjects(), objects + 1);
  EXPECT_EQ(app->Release(), 0u);
  EXPECT_EQ(sim::com::liveObjects(), objects);

  void* out = reinterpret_cast<void*>(1);
  const IID unknownIid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(CoCreateInstance(kSheetsClass, nullptr, CLSCTX_ALL, unknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The factory did run for the unknown interface, but its object is gone again.
  EXPECT_EQ(sim::com::liveObjects(), objects);
  EXPECT_EQ(CoCreateInstance(kSheetsClass, app, CLSCTX_ALL, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(kSheetsClass, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

  sim::com::unregisterClass(kSheetsClass);
  EXPECT_EQ(CLSIDFromProgID(L"Sheets.Application", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CoCreateInstance(kSheetsClass, nullptr, CLSCTX_ALL, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
}

TEST_F(Registry, RunningObjectsHoldOneReference) {
  IUnknown* found = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(GetActiveObject(kSheetsClass, nullptr, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(found, nullptr);

  auto* first = new comtest::Recorder;
  auto* second = new comtest::Recorder;
  sim::com::registerActiveObject(kSheetsClass, first);
  // One reference is the creator's, the other the table's.
  EXPECT_EQ(first->references(), 2u);

  ASSERT_EQ(GetActiveObject(kSheetsClass, nullptr, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(first));
  // The third belongs to the client and is released right after.
  EXPECT_EQ(first->references(), 3u);
  found->Release();

  // Registering again replaces, and releases, the earlier object.
  sim::com::registerActiveObject(kSheetsClass, second);
  EXPECT_EQ(first->references(), 1u);
  EXPECT_EQ(second->references(), 2u);
  ASSERT_EQ(GetActiveObject(kSheetsClass, nullptr, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(second));
  found->Release();

  sim::com::revokeActiveObject(kSheetsClass);
  EXPECT_EQ(second->references(), 1u);
  EXPECT_EQ(GetActiveObject(kSheetsClass, nullptr, &found), MK_E_UNAVAILABLE);
  sim::com::revokeActiveObject(kSheetsClass);  // nothing left: nothing happens

  sim::com::registerActiveObject(kSheetsClass, first);
  sim::com::resetRegistry();
  // Resetting must release registered objects as well as forget them, which leaves only the
  // creator's reference.
  EXPECT_EQ(first->references(), 1u);
  first->Release();
  second->Release();
}

}  // namespace
