#include "engine/device/OpenCvDft.h"

#include <opencv2/core.hpp>

int qm_dft_row(int dir, int n, float *re, float *im)
{
    cv::Mat real(1, n, CV_32F, re);
    cv::Mat imag(1, n, CV_32F, im);
    cv::Mat planes[] = {real, imag};
    cv::Mat complex;
    cv::merge(planes, 2, complex);
    const int flags = dir == 1 ? (cv::DFT_COMPLEX_OUTPUT | cv::DFT_SCALE) : (cv::DFT_COMPLEX_OUTPUT | cv::DFT_INVERSE);
    cv::dft(complex, complex, flags);
    // Split back into the caller's arrays: the headers keep their data.
    cv::split(complex, planes);
    return 1;
}
