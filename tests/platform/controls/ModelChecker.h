#pragma once
// Qt's QAbstractItemModelTester on a model for as long as the checker
// lives: every rule the model breaks (rows announced after their data moved,
// counts that do not add up, bad indexes) fails the running test.

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace controls_test {

class ModelChecker {
public:
    explicit ModelChecker(QAbstractItemModel* model)
    {
        previous_ = qInstallMessageHandler(&ModelChecker::handle);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelChecker()
    {
        tester_.reset();
        qInstallMessageHandler(previous_);
        previous_ = nullptr;
    }
    ModelChecker(const ModelChecker&) = delete;
    ModelChecker& operator=(const ModelChecker&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0 &&
            (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)) {
            ADD_FAILURE() << "QAbstractItemModelTester: " << message.toStdString();
            return;
        }
        if (previous_)
            previous_(type, context, message);
    }

    static inline QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace controls_test
