/*
 * Checks that a Qt application object exists while tests run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(Smoke, QtRunsOffscreen)
{
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}
