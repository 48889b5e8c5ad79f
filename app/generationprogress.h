#pragma once

#include "docgen/documentassembly.h"

#include <QProgressDialog>

// Shows how far a generation is, "n / N" with the file being placed, and lets the user cancel
// it. The window keeps repainting meanwhile, and only this box takes input.
class WindowProgress : public GenerationProgress {
public:
    explicit WindowProgress(QWidget* window);

    bool placing(qsizetype index, qsizetype total, const QString& path) override;

private:
    QProgressDialog dialog_;
};
