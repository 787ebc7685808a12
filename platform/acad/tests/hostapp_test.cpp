// Host services the module relies on: the host's identity, regeneration.
#include <gtest/gtest.h>

#include "arxHeaders.h"
#include "cbtest/test_drawing.h"
#include "sim/host.h"

namespace {

// Checks what the simulated host says about itself and how it counts and queues regenerations.
// Resetting the host around each test puts back the program name, the release and the counters, so
// one test's changes do not reach the next.
struct HostServices : ::testing::Test {
  void SetUp() override { sim::acad::resetHost(); }
  void TearDown() override { sim::acad::resetHost(); }
};

TEST_F(HostServices, IdentifiesItselfAsRelease25) {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  EXPECT_EQ(services->releaseMajorVersion(), 25);
  EXPECT_EQ(services->releaseMinorVersion(), 0);
  EXPECT_STREQ(services->program(), L"acad");
  sim::acad::setProgramName(L"acadlt");
  EXPECT_STREQ(services->program(), L"acadlt");
  sim::acad::setReleaseVersion(24, 3);
  EXPECT_EQ(services->releaseMajorVersion(), 24);
  EXPECT_EQ(services->releaseMinorVersion(), 3);
  sim::acad::resetHost();
  // The pointer was fetched once at the start and still shows each change, the reset included.
  EXPECT_EQ(services->releaseMajorVersion(), 25);
}

TEST_F(HostServices, FullAndQueuedRegenerations) {
  AcDbDatabase db;
  AcDbObjectId a = cbtest::addLine(&db, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcDbObjectId b = cbtest::addLine(&db, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  EXPECT_EQ(ads_regen(), RTNORM);
  EXPECT_EQ(sim::acad::regenCount(), 1);

  ads_name names[2];
  // The later line is named first, so the queue's order can be told apart from the order of
  // creation.
  ASSERT_EQ(acdbGetAdsName(names[0], b), Acad::eOk);
  ASSERT_EQ(acdbGetAdsName(names[1], a), Acad::eOk);
  AcDbObjectId back;
  ASSERT_EQ(acdbGetObjectId(back, names[1]), Acad::eOk);
  EXPECT_EQ(back, a);
  EXPECT_EQ(acdbQueueForRegen(names, 2), Acad::eOk);
  EXPECT_EQ(sim::acad::takeQueuedRegens(), (std::vector<AcDbObjectId>{b, a}));
  // Taking the queue empties it, so a second call finds nothing.
  EXPECT_TRUE(sim::acad::takeQueuedRegens().empty());
  // A count of 1 without an array is refused.
  EXPECT_EQ(acdbQueueForRegen(nullptr, 1), Acad::eInvalidInput);
  EXPECT_EQ(sim::acad::regenCount(), 1) << "queued regeneration is not a full one";
}

}  // namespace
