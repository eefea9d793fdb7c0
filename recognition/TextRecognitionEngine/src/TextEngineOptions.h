#pragma once

#include <string>

// The text engine's options, given once when it is made. The defaults are
// the values the application runs with.
struct TextEngineOptions {
    // Worker threads of each of the three networks' sessions.
    int threadCount = 1;
    // Detection resize: "min" scales up until the shorter side reaches
    // limitSideLength, anything else scales down until the longer side fits.
    std::string limitType = "max";
    int limitSideLength = 960;
    // Probability above which a pixel of the detection map is text.
    double detectionThreshold = 0.3;
    // Lowest mean probability for a box to stay.
    double boxThreshold = 0.6;
    // How far a box is grown around its text.
    double unclipRatio = 1.5;
    // Dilate the detection bitmap before the boxes are traced.
    bool useDilation = false;
    // "slow" scores a box over its traced outline, anything else over its corners.
    std::string scoreMode = "slow";
    // Angle score above which an upside-down crop is turned.
    double classifierThreshold = 0.9;
    int classifierBatchSize = 1;
    int recognitionBatchSize = 6;
    // The line recogniser's input height and base width.
    int recognitionImageHeight = 48;
    int recognitionImageWidth = 320;
};
