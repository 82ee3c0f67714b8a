/*
 * Checks a key-value list whose kind, given at construction, decides which one of four set and get
 * pairs has any effect. The other pairs store nothing and answer their failure value: NoDouble for
 * doubles, null for handles and pointers, 0 for longs. Replacement, removal, reset and use from
 * several threads are covered too, along with deletion of an InvTransfer through its base pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "brastow/invtransfer.h"
#include "brastow/keyvaluepairlist.h"

namespace {
// Only the addresses matter, as distinct keys and values that are not null; the integers are never
// read.
int g_a, g_b;
HWND hwnd(int* p) { return reinterpret_cast<HWND>(p); }
}  // namespace

TEST(KeyValuePairList, EachKindStoresOnlyThroughItsOwnOperations) {
    // kind 0 is the list built without a kind; 5 and -1 are unknown kinds
    for (LONG kind : {0, 1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(kind);
        auto list = kind == 0 ? std::make_unique<keyValuePairList>() : std::make_unique<keyValuePairList>(kind);
        EXPECT_EQ(list->Kind(), kind);
        // All four setters run before the first getter, so a value stored through the wrong
        // operation would show up in the reads that follow.
        EXPECT_EQ(list->SetItLongDouble(7, 2.5), kind == 1 ? 2.5 : keyValuePairList::NoDouble);
        EXPECT_EQ(list->SetItHwndHwnd(hwnd(&g_a), hwnd(&g_b)), kind == 2 ? hwnd(&g_b) : nullptr);
        EXPECT_EQ(list->SetItLongLong(7, 9), kind == 3 ? 9 : 0);
        EXPECT_EQ(list->SetItPtrPtr(&g_a, &g_b), kind == 4 ? &g_b : nullptr);

        EXPECT_EQ(list->GetItLongDouble(7), kind == 1 ? 2.5 : keyValuePairList::NoDouble);
        EXPECT_EQ(list->GetItHwndHwnd(hwnd(&g_a)), kind == 2 ? hwnd(&g_b) : nullptr);
        EXPECT_EQ(list->GetItLongLong(7), kind == 3 ? 9 : 0);
        EXPECT_EQ(list->GetItPtrPtr(&g_a), kind == 4 ? &g_b : nullptr);

        list->Reset();
        EXPECT_EQ(list->GetItLongDouble(7), keyValuePairList::NoDouble);
        EXPECT_EQ(list->GetItHwndHwnd(hwnd(&g_a)), nullptr);
        EXPECT_EQ(list->GetItLongLong(7), 0);
        EXPECT_EQ(list->GetItPtrPtr(&g_a), nullptr);
    }
}

TEST(KeyValuePairList, AbsentKeysAnswerTheSentinelAndPresentKeysAreReplaced) {
    keyValuePairList amounts(keyValuePairList::LongDouble);
    // The number is spelled out to pin the constant itself; the other checks compare with NoDouble
    // and would not notice a changed value.
    EXPECT_EQ(amounts.GetItLongDouble(8), -11223344.55667788);
    EXPECT_EQ(amounts.SetItLongDouble(7, 2.5), 2.5);
    EXPECT_EQ(amounts.SetItLongDouble(7, -3.25), -3.25);
    EXPECT_EQ(amounts.GetItLongDouble(7), -3.25);
    EXPECT_EQ(amounts.GetItLongDouble(8), keyValuePairList::NoDouble);
    // a NaN never reads back equal, so it answers the sentinel
    EXPECT_EQ(amounts.SetItLongDouble(9, std::nan("")), keyValuePairList::NoDouble);

    keyValuePairList ids(keyValuePairList::LongLong);
    EXPECT_EQ(ids.SetItLongLong(4, 0), 0);  // zero looks like a failure and like an absent key
    EXPECT_EQ(ids.GetItLongLong(4), 0);

    keyValuePairList ptrs(keyValuePairList::PtrPtr);
    ptrs.SetItPtrPtr(&g_a, &g_b);
    // &g_b is stored as a value, not as a key, and removal goes by key.
    ptrs.RemoveItPtrPtr(&g_b);  // absent: nothing changes
    EXPECT_EQ(ptrs.GetItPtrPtr(&g_a), &g_b);
    ptrs.RemoveItPtrPtr(&g_a);
    EXPECT_EQ(ptrs.GetItPtrPtr(&g_a), nullptr);
}

TEST(KeyValuePairList, ReadsAndWritesFromSeveralThreadsKeepEveryValue) {
    keyValuePairList amounts(keyValuePairList::LongDouble);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes its own 5000 keys and reads its neighbour's: thread 1 writes 5000
            // to 9999 and reads 10000 to 14999 while thread 2 fills them. The read result is
            // ignored, as the value may not be there yet.
            for (LONG k = 0; k < 5000; ++k) {
                amounts.SetItLongDouble(t * 5000 + k, k * 0.5);
                amounts.GetItLongDouble(((t + 1) % 4) * 5000 + k);
            }
        });
    for (auto& th : threads) th.join();
    // Key 7500 must hold 2500 * 0.5 = 1250. Halves are exact in a double, so comparing for
    // equality is sound.
    for (LONG k = 0; k < 20000; ++k) ASSERT_EQ(amounts.GetItLongDouble(k), (k % 5000) * 0.5);
}

TEST(InvTransfer, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    // Static because a local struct cannot use an automatic variable of the enclosing function.
    static bool destroyed = false;
    struct Transfer : InvTransfer {
        ~Transfer() override { destroyed = true; }
    };
    std::unique_ptr<InvTransfer> t = std::make_unique<Transfer>();
    t.reset();
    EXPECT_TRUE(destroyed);
    InvTransfer plain;  // can stand on its own
}
